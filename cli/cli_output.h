#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace trimconv {

// Where the converted text goes, as pieces written one after another (the blocks of a run, kept
// apart so that none is copied once more). Each returns the reason it failed, or an empty string.

// Writes every piece to an open stream and flushes it.
[[nodiscard]] QString writeToStream(std::FILE* out, const std::vector<std::string_view>& pieces);

// Writes every piece to the file named `path`. A regular file, or a name that does not exist yet,
// is replaced as a whole, atomically. Anything else that exists (a FIFO, a terminal, /dev/null) is
// opened and written into, as a shell's redirection would, and never replaced by a regular file.
// Every named file the command line writes goes through here.
[[nodiscard]] QString writeToFile(const QString& path, const std::vector<std::string_view>& pieces);

// Reads the whole file at `path`, or standard input for "-". Returns the reason it failed, or an
// empty string.
[[nodiscard]] QString readWhole(const QString& path, QByteArray& bytes);

// How messages name an input: the path, or "<stdin>" for "-".
[[nodiscard]] QString inputName(const QString& path);

// Whether writing `target` would replace the regular file `other`: both names reach the same file
// (by device and inode, so links and other spellings count), or neither exists yet and both name
// the same place. A FIFO or device is written into, not replaced, so it never counts.
[[nodiscard]] bool replacesFile(const QString& target, const QString& other);

// A system error in plain English whatever the locale ("no space left on device").
[[nodiscard]] QString reasonForError(int errorNumber);

// `text` on one line: line breaks, tabs and other control characters become C-style escapes
// (\n, \r, \t, \x1B, \u2028), so a message quoting a file name or value stays one line.
[[nodiscard]] QString escapeControls(const QString& text);

// A Make-style dependency rule: `target` depends on every prerequisite, one a line. Spaces, '#' and
// '$' are escaped as Make and Ninja read them. A name with a line break cannot be written: the
// result is then empty and `problem` names it.
[[nodiscard]] std::string makeDependencyRule(const QString& target, const QStringList& prerequisites, QString& problem);

} // namespace trimconv
