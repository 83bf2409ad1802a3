#pragma once

#include <QStringList>

#include <cstdio>

namespace trimconv {

// Runs trimconv-cli: the text goes to `out` (or the --output file), messages to `err`.
// Returns the exit status.
[[nodiscard]] int runCli(const QStringList& args, std::FILE* out, std::FILE* err);

} // namespace trimconv
