#include "cli_options.h"

#include "image_pixels.h"
#include "picture_loading.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <utility>

namespace trimconv {

namespace {

constexpr const char* kProgram = "trimconv-cli";

struct Choice {
    const char* word;
    std::int16_t value;
};
constexpr Choice kTargets[] = {{"ruputer", 0}, {"c-bit", 1}};
constexpr Choice kModes[] = {{"mmp", 0}, {"tcp", 1}};

CliOptions usageError(const QString& message) {
    CliOptions options;
    options.action = CliOptions::Action::UsageError;
    options.message = message;
    return options;
}

template <std::size_t N> bool pickChoice(const QString& given, const Choice (&choices)[N], std::int16_t& value) {
    for (const Choice& choice : choices) {
        if (given.compare(QLatin1String(choice.word), Qt::CaseInsensitive) == 0) {
            value = choice.value;
            return true;
        }
    }
    return false;
}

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

bool fits16(qint64 value) {
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

// Fills the box from "X,Y,W,H"; on a bad value returns the reason.
QString parseRect(const QString& text, CliOptions& options) {
    const QStringList parts = text.split(QLatin1Char(','));
    qint64 values[4] = {};
    bool allIntegers = parts.size() == 4;
    for (int i = 0; allIntegers && i < 4; ++i) {
        values[i] = parts[i].trimmed().toLongLong(&allIntegers);
    }
    if (!allIntegers) {
        return QStringLiteral("--rect: expected four integers X,Y,W,H, got '%1'").arg(text);
    }
    const qint64 x = values[0];
    const qint64 y = values[1];
    const qint64 width = values[2];
    const qint64 height = values[3];
    if (width < 1 || height < 1) {
        return QStringLiteral("--rect: width and height must be at least 1, got '%1'").arg(text);
    }
    // Every corner becomes a 16-bit selection variable; a wrapped corner would convert another box.
    if (!fits16(x) || !fits16(y) || !fits16(x + width) || !fits16(y + height)) {
        return QStringLiteral("--rect: X, Y, X+W and Y+H must lie in -32768..32767, got '%1'").arg(text);
    }
    options.wholeImage = false;
    options.rectX = static_cast<int>(x);
    options.rectY = static_cast<int>(y);
    options.rectWidth = static_cast<int>(width);
    options.rectHeight = static_cast<int>(height);
    return QString();
}

// Hands the text the result window would gain straight to its destination, so the run's block
// is not copied once more. `deliver` returns the reason it failed, or an empty string.
class DeliveringSink final : public ResultSink {
public:
    explicit DeliveringSink(std::function<QString(const std::string&)> deliver) : deliver_(std::move(deliver)) {}

    [[nodiscard]] std::string resultText() const override { return {}; }
    void setResultText(std::string text) override {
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
    writeMessage(err, QStringLiteral("%1: %2\n").arg(QLatin1String(kProgram), message));
}

// The whole text in one write; a stream that refuses it (a full disk, a closed pipe) is an error.
QString writeToStream(std::FILE* out, const std::string& text) {
    const std::size_t written = std::fwrite(text.data(), 1, text.size(), out);
    if (std::fflush(out) != 0 || written != text.size() || std::ferror(out) != 0) {
        return QStringLiteral("standard output: the text could not be written");
    }
    return QString();
}

// A temporary file beside the target, renamed into place on commit: a failed run leaves neither
// a half-written file nor a changed old one.
QString writeToFile(const QString& path, const std::string& text) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()) ||
        !file.commit()) {
        return QStringLiteral("%1: cannot write: %2").arg(path, file.errorString());
    }
    return QString();
}

} // namespace

CliOptions parseCliOptions(const QStringList& args) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts a box of an image into assembler data directives, eight vertical pixels a byte.\n"
                       "The text goes to standard output as UTF-8 with CR LF line ends, followed by an empty line."));
    const QCommandLineOption helpOption = parser.addHelpOption();
    const QCommandLineOption versionOption = parser.addVersionOption();
    const QCommandLineOption rectOption(
        QStringLiteral("rect"),
        QStringLiteral("Box in image pixels: left, top, width, height. It may start left of or above the image and "
                       "reach past it; pixels outside the image count as white. Default: the whole image."),
        QStringLiteral("X,Y,W,H"));
    const QCommandLineOption targetOption(
        QStringLiteral("target"),
        QStringLiteral("Assembler dialect: ruputer (.byte, 0x.. values) or c-bit (db, 0..h values). Default: ruputer."),
        QStringLiteral("ruputer|c-bit"), QStringLiteral("ruputer"));
    const QCommandLineOption modeOption(
        QStringLiteral("mode"),
        QStringLiteral("mmp: one bit plane, two levels; tcp: two bit planes, four levels. Default: mmp."),
        QStringLiteral("mmp|tcp"), QStringLiteral("mmp"));
    const QCommandLineOption nameOption(
        QStringLiteral("name"), QStringLiteral("Label name, used exactly as given, also when empty. Default: Name."),
        QStringLiteral("NAME"), QStringLiteral("Name"));
    const QCommandLineOption outputOption(
        QStringLiteral("output"),
        QStringLiteral("Write the text to FILE instead of standard output. FILE is replaced as a whole and only "
                       "when the conversion succeeds."),
        QStringLiteral("FILE"));
    parser.addOptions({rectOption, targetOption, modeOption, nameOption, outputOption});
    parser.addPositionalArgument(QStringLiteral("IMAGE"),
                                 QStringLiteral("The image file: BMP, PNG or any other format Qt reads."));

    if (!parser.parse(args)) {
        QString reason = parser.errorText();
        if (reason.endsWith(QLatin1Char('.'))) {
            reason.chop(1);
        }
        return usageError(reason + QStringLiteral(" (see --help)"));
    }
    // --help-all comes with addHelpOption; with no window system there are no further options to show.
    if (parser.isSet(helpOption) || parser.isSet(QStringLiteral("help-all"))) {
        CliOptions options;
        options.action = CliOptions::Action::Help;
        options.message = parser.helpText();
        return options;
    }
    if (parser.isSet(versionOption)) {
        CliOptions options;
        options.action = CliOptions::Action::Version;
        options.message = QStringLiteral("%1 %2\n").arg(QLatin1String(kProgram), QLatin1String(TRIMCONV_VERSION));
        return options;
    }

    CliOptions options;
    options.action = CliOptions::Action::Convert;
    options.settings.Zoom = kCliZoom;
    if (!pickChoice(parser.value(targetOption), kTargets, options.settings.Target)) {
        return usageError(
            QStringLiteral("--target: unknown target '%1'; use ruputer or c-bit").arg(parser.value(targetOption)));
    }
    if (!pickChoice(parser.value(modeOption), kModes, options.settings.ColorMode)) {
        return usageError(QStringLiteral("--mode: unknown mode '%1'; use mmp or tcp").arg(parser.value(modeOption)));
    }
    options.settings.name = parser.value(nameOption).toStdString();
    if (parser.isSet(rectOption)) {
        const QString problem = parseRect(parser.value(rectOption), options);
        if (!problem.isEmpty()) {
            return usageError(problem);
        }
    }
    if (parser.isSet(outputOption)) {
        options.outputPath = parser.value(outputOption);
        if (options.outputPath.isEmpty()) {
            return usageError(QStringLiteral("--output: the file name is empty"));
        }
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.isEmpty()) {
        return usageError(QStringLiteral("no IMAGE given (see --help)"));
    }
    if (positional.size() > 1) {
        return usageError(QStringLiteral("one IMAGE expected, got %1: '%2' (see --help)")
                              .arg(positional.size())
                              .arg(positional.join(QStringLiteral("', '"))));
    }
    options.imagePath = positional.first();
    if (options.imagePath.isEmpty()) {
        return usageError(QStringLiteral("the IMAGE file name is empty"));
    }
    return options;
}

Selection selectionFor(int x, int y, int width, int height) {
    Selection sel;
    sel.StartX = static_cast<std::int16_t>(x);
    sel.StartY = static_cast<std::int16_t>(y);
    sel.EndX = static_cast<std::int16_t>(x + width);
    sel.EndY = static_cast<std::int16_t>(y + height);
    sel.SelState = 1;
    // StartX = -1 means "no selection" to the run; a box starting in column -1 is handed over with
    // its columns exchanged, which the run puts back in order before it converts.
    if (sel.StartX == -1) {
        std::swap(sel.StartX, sel.EndX);
    }
    return sel;
}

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
