#pragma once

#include <QByteArray>

namespace trimconv::loading {

// The reader a file's first bytes name ("bmp", "png", "jpeg", ...), or empty when they name none
// (TGA and WBMP have no signature). Asking that one reader loads only its plug-in, where Qt's own
// detection loads every plug-in installed to ask each in turn. Only a candidate: the reader still
// checks the file.
[[nodiscard]] QByteArray formatOfFirstBytes(const QByteArray& head);

} // namespace trimconv::loading
