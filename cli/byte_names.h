#pragma once
// File names and labels are bytes, not text: a name that is not UTF-8 (a Latin-1 "caf\xE9.bmp")
// still names its file. Qt 6 reads every name as UTF-8 and turns a byte that is not into U+FFFD,
// which names no file; these keep each such byte as a code unit of its own and give it back.

#include <QByteArray>
#include <QString>

namespace trimconv {

// `bytes` as text: UTF-8 where it is, and each byte that is not as the lone surrogate U+DC80 +
// (byte - 0x80), as Python's "surrogateescape" keeps them.
[[nodiscard]] QString nameFromBytes(const QByteArray& bytes);

// The bytes nameFromBytes was given: UTF-8, with each kept byte given back as it was.
[[nodiscard]] QByteArray bytesOfName(const QString& name);

// The byte a kept code unit stands for, or -1 when `unit` is no kept byte.
[[nodiscard]] constexpr int keptByte(char16_t unit) {
    return unit >= 0xDC80 && unit <= 0xDCFF ? unit - 0xDC00 : -1;
}

} // namespace trimconv
