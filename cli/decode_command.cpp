#include "decode_command.h"

#include "bounded_input.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "cli_run.h"
#include "data_decoder.h"
#include "output_file.h"
#include "output_plan.h"
#include "picture_module_loader.h"

#include <string_view>
#include <utility>

namespace trimconv {

namespace {

Failure decode(const DecodeOptions& options, const CliStreams& streams) {
    const QString name = inputName(options.textPath);
    OutputPlan plan;
    if (options.textPath == QLatin1String("-")) {
        plan.readsStream(QStringLiteral("the text to decode (standard input)"), streams.in);
    } else {
        plan.reads(QStringLiteral("the text to decode '%1'").arg(shownName(options.textPath)), options.textPath);
    }
    plan.writes(QStringLiteral("--output"), options.outputPath);
    const QString clash = plan.clash();
    if (!clash.isEmpty()) {
        return usageFailure(clash);
    }
    OutputFile output(options.outputPath, streams.out);
    QString failure = output.open();
    if (!failure.isEmpty()) {
        return runFailure(failure);
    }

    QByteArray text;
    const Failure unreadable = readBounded(options.textPath, streams.in,
                                           InputBounds{kMaxDataTextBytes, kMaxDataLineBytes, "a data text"}, text);
    if (unreadable.failed()) {
        return unreadable;
    }
    DecodedBlock decoded =
        decodeBlock(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), options.label);
    text = QByteArray();
    if (!decoded.block) {
        return runFailure(QStringLiteral("%1: %2").arg(name, QString::fromStdString(decodeErrorText(decoded.fault))));
    }
    LevelImage levels = std::move(decoded.block->image);
    decoded = DecodedBlock();
    // Refused before the picture is made: a PNG file cannot hold it.
    if (levels.width > kMaxPngSide || levels.height > kMaxPngSide) {
        return runFailure(QStringLiteral("%1: the picture is %2 x %3 cells; a PNG file holds at most %4 a side")
                              .arg(name)
                              .arg(levels.width)
                              .arg(levels.height)
                              .arg(kMaxPngSide));
    }
    const PngWriting png = writeLevelsPngInto(std::move(levels), output);
    if (png.step == PngWriting::Step::NotMade) {
        return runFailure(QStringLiteral("%1: the picture is too large to make").arg(name));
    }
    if (!png.written()) {
        return runFailure(QStringLiteral("%1: the picture could not be encoded as PNG: %2").arg(name, png.reason));
    }
    failure = output.commit();
    return failure.isEmpty() ? Failure() : runFailure(failure);
}

} // namespace

int runDecode(const DecodeOptions& options, const CliStreams& streams) {
    const Failure failure = decode(options, streams);
    if (failure.failed()) {
        reportError(streams.err, failure.message);
    }
    return failure.status;
}

} // namespace trimconv
