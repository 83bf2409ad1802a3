/*
 * Maps name bytes to QString and back without loss: runs of well-formed UTF-8 decode as usual, and
 * each byte that starts no such sequence becomes the single code unit 0xDC00 + byte, which
 * bytesOfName turns back into that byte while encoding the rest as UTF-8.
 */
#include "byte_names.h"

#include <cstddef>
#include <cstdint>

namespace trimconv {

namespace {

// The length of the well-formed UTF-8 sequence at `at`, or 0 when the byte there starts none
// (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t sequenceAt(const unsigned char* bytes, std::size_t size, std::size_t at) {
    const unsigned char lead = bytes[at];
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range shuts out what the lead alone cannot: E0 needs A0..BF (no
        // overlong forms), ED 80..9F (no surrogates), F0 90..BF, F4 80..8F (nothing past
        // U+10FFFF); C0, C1 and F5 up fall to the else.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the bytes also gives 0.
    if (at + length > size || bytes[at + 1] < low || bytes[at + 1] > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (bytes[at + i] < 0x80 || bytes[at + i] > 0xBF) {
            return 0;
        }
    }
    return length;
}

} // namespace

QString nameFromBytes(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    QString name;
    name.reserve(bytes.size());
    std::size_t done = 0; // bytes before this are in `name`
    for (std::size_t at = 0; at < size;) {
        const std::size_t length = sequenceAt(data, size, at);
        if (length > 0) {
            at += length;
            continue;
        }
        name += QString::fromUtf8(bytes.constData() + done, static_cast<qsizetype>(at - done));
        // Only bytes from 0x80 up reach here, so the unit lies in U+DC80..U+DCFF, the range
        // keptByte accepts; in "caf\xE9.bmp" the byte 0xE9 is followed by '.', so it becomes
        // U+DCE9.
        name += QChar(static_cast<char16_t>(0xDC00 + data[at]));
        done = ++at;
    }
    name += QString::fromUtf8(bytes.constData() + done, static_cast<qsizetype>(size - done));
    return name;
}

QByteArray bytesOfName(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype done = 0; // code units before this are in `bytes`
    for (qsizetype at = 0; at < name.size(); ++at) {
        const char16_t unit = name.at(at).unicode();
        // A high surrogate followed by a low one is a real character, so its low half is stepped
        // over and never taken for a kept byte.
        const bool pairStart = QChar::isHighSurrogate(unit) && at + 1 < name.size() && name.at(at + 1).isLowSurrogate();
        if (pairStart) {
            ++at;
            continue;
        }
        const int kept = keptByte(unit);
        if (kept < 0) {
            continue;
        }
        bytes += QStringView(name).mid(done, at - done).toUtf8();
        bytes += static_cast<char>(kept);
        done = at + 1;
    }
    bytes += QStringView(name).mid(done).toUtf8();
    return bytes;
}

} // namespace trimconv
