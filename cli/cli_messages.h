#pragma once
// How the command line speaks: one line on standard error a message, names shown on one line and
// within a bound, system errors in plain English whatever the locale. Each family of messages has
// its own words: failures, warnings, data texts and images (cli_*_messages.h).

#include "cli_failure.h"

#include <QString>

#include <cstdio>

namespace trimconv {

inline constexpr const char* kProgramName = "trimconv-cli";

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
