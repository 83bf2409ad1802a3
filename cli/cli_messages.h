#pragma once
// How the command line speaks: its English for every failure and warning, one line on standard
// error a message, names shown on one line and within a bound, system errors in plain English
// whatever the locale.

#include "cli_failure.h"
#include "data_decoder.h"
#include "load_error.h"

#include <QString>

#include <cstdio>

namespace trimconv {

inline constexpr const char* kProgramName = "trimconv-cli";

// The one line for a failure, without the program's name; empty for no failure.
[[nodiscard]] QString failureText(const Failure& failure);

// The warning lines, "warning: ...".
[[nodiscard]] QString warningText(const LabelRefused& warning);
[[nodiscard]] QString warningText(const HeaderWraps& warning);
[[nodiscard]] QString warningText(const FramesLeaveCells& warning);
[[nodiscard]] QString warningText(const DecodedSymbolTwice& warning);
[[nodiscard]] QString warningText(const MaskPolarityRead& warning);

// Why a frame grid gives no frames over a `boxWidth` x `boxHeight` box: the option at fault and
// what is wrong, "--frame-size: no 9 x 8 frame fits the 8 x 8 box"; empty for no fault.
[[nodiscard]] QString frameGridText(const FrameFit& fit, const FrameGrid& grid, std::int64_t boxWidth,
                                    std::int64_t boxHeight);

// Why a data text did not read: "line N: what went wrong".
[[nodiscard]] QString decodeErrorText(const DecodeError& error);

// Why an image did not open: one sentence, no line end.
[[nodiscard]] QString loadErrorText(const LoadError& error);

// `text` on one line: line breaks, tabs and other control characters become C-style escapes
// (\n, \r, \t, \x1B, \u2028), so a message quoting a file name or value stays one line.
[[nodiscard]] QString escapeControls(const QString& text);

// A name or value as a message quotes it: at most kMaxShownNameChars characters, a longer one cut
// in the middle. Control characters are escaped when the whole message is written.
[[nodiscard]] QString shownName(const QString& name);

// How messages name an input: the path, or "<stdin>" for "-".
[[nodiscard]] QString inputName(const QString& path);

// A system error in plain English whatever the locale ("no space left on device").
[[nodiscard]] QString reasonForError(int errorNumber);

// Writes "trimconv-cli: MESSAGE" as one line, escaped and bounded.
void reportError(std::FILE* err, const QString& message);

// Reports a failure as one line; nothing for no failure, and nothing when standard output lost
// its reader (`trimconv-cli ... | head`): the run ends quietly then, as other tools do.
void reportFailure(std::FILE* err, const Failure& failure);

} // namespace trimconv
