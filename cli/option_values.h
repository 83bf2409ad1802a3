#pragma once
// The values of the conversion options, parsed: each parser fills its part of a request or gives the
// reason the value is refused, as one line.

#include "cli_options.h"
#include "frame_grid.h"
#include "option_problem.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string_view>

namespace trimconv {

// The words an option of choices takes, as a message offers them: "mmp or tcp".
[[nodiscard]] QString choicesOf(const QString& option);

// --target and --mode, taken in any case; false for another word.
[[nodiscard]] bool pickTarget(const QString& given, std::int16_t& target);
// The dialects' --target words joined: "ruputer|c-bit", or "ruputer or c-bit" with " or ".
[[nodiscard]] QString targetWords(const QString& between, const QString& beforeLast);
// "ruputer (.byte, 0x.. values) or c-bit (db, 0..h values)" for the help.
[[nodiscard]] QString targetsExplained();
[[nodiscard]] bool pickMode(const QString& given, std::int16_t& mode);

// A preparation word, taken in any case like the other choices.
template <typename Value, typename Parse> bool pickWord(const QString& given, Parse parse, Value& value) {
    const std::optional<Value> parsed = parse(given.toLower().toStdString());
    if (parsed) {
        value = *parsed;
    }
    return parsed.has_value();
}

// Each fills its part from the text of its option; on a bad value returns why it is refused.
[[nodiscard]] OptionProblem parseRect(const QString& text, ConversionRequest& options);
[[nodiscard]] OptionProblem parseFrameSize(const QString& text, FrameGrid& grid);
[[nodiscard]] OptionProblem parseFrameGap(const QString& text, FrameGrid& grid);
[[nodiscard]] OptionProblem parseFrameOrder(const QString& word, FrameGrid& grid);
[[nodiscard]] OptionProblem parseFrameCount(const QString& text, FrameGrid& grid);
[[nodiscard]] OptionProblem parseImageFrame(const QString& text, int& frame);

// Why the frame grid of `request` gives no frame over a box of that size (a usage error); nothing
// when it gives frames.
[[nodiscard]] OptionProblem frameGridProblem(const ConversionRequest& request, std::int64_t boxWidth,
                                             std::int64_t boxHeight);

// Why the frames a --rect and a grid ask for are more than one run converts (a usage error: the
// options alone ask for them); nothing when they are not, or when the box is not known yet.
[[nodiscard]] OptionProblem frameCountProblem(const ConversionRequest& request);

// Whether the preview sheet of `frames` frames of `width` x `height` fits a PNG file.
[[nodiscard]] bool previewSheetFits(std::int64_t frames, std::int64_t width, std::int64_t height);

// The conversions `request` asks for as far as the options tell: its frames over a --rect, else 1.
[[nodiscard]] std::int64_t conversionsAsked(const ConversionRequest& request);

} // namespace trimconv
