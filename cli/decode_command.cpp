/*
 * Turns one block of converted text back into a PNG. decode plans the input and output, opens the
 * output, reads the text within its bounds and decodes the chosen block. With --mask it also reads
 * the cells the block's mask block covers, then writes and commits the PNG. Each step returns a
 * Failure, and the first one to fail ends the run before the output is committed. runDecode
 * reports that failure, prints the gathered warnings only on success, and returns the failure's
 * status.
 */
#include "decode_command.h"

#include "bounded_input.h"
#include "cli_failure_messages.h"
#include "cli_limits.h"
#include "cli_messages.h"
#include "cli_run.h"
#include "cli_warning_messages.h"
#include "data_decoder.h"
#include "mask_block.h"
#include "output_file.h"
#include "output_plan.h"
#include "picture_module_loader.h"

#include <QStringList>

#include <optional>
#include <string_view>
#include <utility>

namespace trimconv {

namespace {

Failure decode(const DecodeOptions& options, const CliStreams& streams, QStringList& warnings) {
    OutputPlan plan(streams.out);
    if (options.textPath == QLatin1String("-")) {
        plan.readsStream(FileRole::DecodeText, streams.in);
    } else {
        plan.reads(FileRole::DecodeText, options.textPath);
    }
    plan.writes(FileRole::Output, options.outputPath);
    // A clash between the text read and the output written is refused before the output is even
    // opened, so nothing is touched.
    if (std::optional<OutputClash> clash = plan.clash()) {
        return std::move(*clash);
    }
    OutputFile output(options.outputPath, streams.out);
    if (std::optional<WriteError> unwritable = output.open()) {
        return std::move(*unwritable);
    }

    QByteArray text;
    const Failure unreadable = readBounded(
        options.textPath, streams.in, InputBounds{kMaxDataTextBytes, kMaxDataLineBytes, BoundedInput::DataText}, text);
    if (unreadable.failed()) {
        return unreadable;
    }
    DecodedBlock decoded =
        decodeBlock(std::string_view(text.constData(), static_cast<std::size_t>(text.size())), options.label);
    LevelImage covered; // with --mask: which cells the sprite covers, from its NAME_mask block
    // The mask block is read only when the named block decoded; a failed decode skips it and is
    // reported below as the text's fault.
    if (decoded.block && options.mask != MaskPolarity::None) {
        MaskPolarityReading reading;
        const Failure unmasked =
            coveredByMaskBlock(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                               *decoded.block, options.mask, options.textPath, covered, reading);
        if (unmasked.failed()) {
            return unmasked;
        }
        // Nothing drawn may vanish in silence: a polarity other than the one asked for is said.
        if (reading.found != MaskPolarityReading::Found::Asked) {
            warnings << warningText(MaskPolarityRead{options.textPath, decoded.block->label, options.mask, reading});
        }
    }
    // Prepended so the symbol-defined-twice warning is printed before any mask polarity warning.
    if (decoded.twice) {
        warnings.prepend(warningText(DecodedSymbolTwice{options.textPath, *decoded.twice}));
    }
    // The text and, below, the decoded block are dropped as soon as they are used, so only one
    // copy of the picture is held while the PNG is made.
    text = QByteArray();
    if (!decoded.block) {
        // This relies on decodeBlock giving a fault whenever it gives no block.
        return DataTextFault{options.textPath, *decoded.fault};
    }
    LevelImage levels = std::move(decoded.block->image);
    decoded = DecodedBlock();
    // Refused before the picture is made: a PNG file cannot hold it.
    if (levels.width > kMaxPngSide || levels.height > kMaxPngSide) {
        return DecodedTooLarge{options.textPath, levels.width, levels.height};
    }
    // Without a mask the levels are moved into the writer; with one, the levels and covered cells
    // are both passed for the grey + alpha picture.
    const PngWriting png = options.mask == MaskPolarity::None ? writeLevelsPngInto(std::move(levels), output)
                                                              : writeMaskedLevelsPngInto(levels, covered, output);
    // NotMade means no picture could be built at all; any other unwritten result carries an
    // encoder reason and is reported as such.
    if (png.step == PngWriting::Step::NotMade) {
        return DecodedNotMade{options.textPath};
    }
    if (!png.written()) {
        return PngNotEncoded{PngNotEncoded::Picture::Decoded, options.textPath, png.reason};
    }
    if (std::optional<WriteError> failure = output.commit()) {
        return std::move(*failure);
    }
    return {};
}

} // namespace

int runDecode(const DecodeOptions& options, const CliStreams& streams) {
    QStringList warnings;
    const Failure failure = decode(options, streams, warnings);
    reportFailure(streams.err, failure);
    // Warnings are of a picture written: a run that failed wrote none.
    if (!failure.failed()) {
        for (const QString& warning : warnings) {
            reportError(streams.err, warning);
        }
    }
    return failure.status();
}

} // namespace trimconv
