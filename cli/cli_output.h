#pragma once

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

// Replaces the file at `path` as a whole, atomically.
[[nodiscard]] QString writeToFile(const QString& path, const std::vector<std::string_view>& pieces);

// A Make-style dependency rule: `target` depends on every prerequisite, one a line. Spaces, '#' and
// '$' are escaped as Make and Ninja read them. A name with a line break cannot be written: the
// result is then empty and `problem` names it.
[[nodiscard]] std::string makeDependencyRule(const QString& target, const QStringList& prerequisites, QString& problem);

} // namespace trimconv
