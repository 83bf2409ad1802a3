#pragma once

#include <QString>

#include <cstdio>
#include <string>

namespace trimconv {

// Where the converted text goes. Each returns the reason it failed, or an empty string.

// Writes the whole text to an open stream and flushes it.
[[nodiscard]] QString writeToStream(std::FILE* out, const std::string& text);

// Replaces the file at `path` as a whole, atomically.
[[nodiscard]] QString writeToFile(const QString& path, const std::string& text);

} // namespace trimconv
