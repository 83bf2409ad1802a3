#pragma once
// How the command line speaks: one line on standard error a message, names shown on one line and
// within a bound, system errors in plain English whatever the locale.

#include "load_error.h"

#include <QString>

#include <cstdio>
#include <optional>

namespace trimconv {

inline constexpr const char* kProgramName = "trimconv-cli";

// Exit statuses of trimconv-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // an image, an input file or an output file
inline constexpr int kExitUsage = 2;   // the command line, a job line or the output plan

// The outcome of a step: kExitOk and no message, or the status and its one-line message.
struct Failure {
    int status = kExitOk;
    QString message;
    [[nodiscard]] bool failed() const { return status != kExitOk; }
};

[[nodiscard]] inline Failure usageFailure(const QString& message) {
    return {kExitUsage, message};
}
[[nodiscard]] inline Failure runFailure(const QString& message) {
    return {kExitFailure, message};
}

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

// "PATH: cannot write: REASON".
[[nodiscard]] QString cannotWrite(const QString& path, const QString& reason);

// The one line for an image that did not load, or whose pixels went missing after it opened.
[[nodiscard]] QString loadFailureMessage(const std::optional<LoadError>& error);

// Writes "trimconv-cli: MESSAGE" as one line, escaped and bounded.
void reportError(std::FILE* err, const QString& message);

} // namespace trimconv
