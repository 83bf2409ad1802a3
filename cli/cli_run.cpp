#include "cli_run.h"

#include "cli_options.h"
#include "cli_output.h"
#include "image_pixels.h"
#include "picture_loading.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

namespace trimconv {

namespace {

// Some decoder libraries (libpng among them) print their complaints straight to the standard error
// stream. While an image decodes they go nowhere; the command line reports one line of its own.
class MutedStandardError {
public:
    MutedStandardError() {
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (saved_ >= 0 && null >= 0) {
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~MutedStandardError() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
        }
    }
    MutedStandardError(const MutedStandardError&) = delete;
    MutedStandardError& operator=(const MutedStandardError&) = delete;

private:
    int saved_ = -1;
};

LoadedPicture loadQuietly(const QString& path) {
    const MutedStandardError muted;
    return loadPicture(path);
}

// Hands the text the result window would gain straight to its destination, so the run's block
// is not copied once more. `deliver` returns the reason it failed, or an empty string.
class DeliveringSink final : public ResultSink {
public:
    explicit DeliveringSink(std::function<QString(const std::string&)> deliver) : deliver_(std::move(deliver)) {}

    [[nodiscard]] std::string resultText() const override { return {}; }
    void setResultText(const std::string& text) override {
        delivered_ = true;
        failure_ = deliver_(text);
    }
    void showResult() override {}

    [[nodiscard]] bool delivered() const { return delivered_; }
    [[nodiscard]] const QString& failure() const { return failure_; }

private:
    std::function<QString(const std::string&)> deliver_;
    bool delivered_ = false;
    QString failure_;
};

void writeMessage(std::FILE* stream, const QString& message) {
    const QByteArray bytes = message.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fflush(stream);
}

void reportError(std::FILE* err, const QString& message) {
    writeMessage(err, QStringLiteral("%1: %2\n").arg(QLatin1String(kProgramName), message));
}

} // namespace

int runCli(const QStringList& args, std::FILE* out, std::FILE* err) {
    const CliOptions options = parseCliOptions(args);
    switch (options.action) {
    case CliOptions::Action::Help:
    case CliOptions::Action::Version:
        writeMessage(out, options.message);
        return kExitOk;
    case CliOptions::Action::UsageError:
        reportError(err, options.message);
        return kExitUsage;
    case CliOptions::Action::Convert:
        break;
    }

    LoadedPicture picture = loadQuietly(options.imagePath);
    if (!picture.ok()) {
        reportError(err, QStringLiteral("%1: %2").arg(options.imagePath, picture.error));
        return kExitFailure;
    }
    const int width = picture.image.width();
    const int height = picture.image.height();
    const ImagePixels pixels(std::move(picture.image));
    Selection sel = options.wholeImage
                        ? selectionFor(0, 0, width, height)
                        : selectionFor(options.rectX, options.rectY, options.rectWidth, options.rectHeight);
    NoProgress progress;
    DeliveringSink sink([&](const std::string& text) {
        return options.outputPath.isEmpty() ? writeToStream(out, text) : writeToFile(options.outputPath, text);
    });
    change(sel, options.settings, pixels, progress, sink);
    if (!sink.delivered()) {
        // Only a selection without cells converts nothing, and the options rule that out.
        reportError(err, QStringLiteral("%1: nothing was converted").arg(options.imagePath));
        return kExitFailure;
    }
    if (!sink.failure().isEmpty()) {
        reportError(err, sink.failure());
        return kExitFailure;
    }
    return kExitOk;
}

} // namespace trimconv
