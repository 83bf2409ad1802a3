#pragma once

// Readable Qt Test failure messages for std::string: control characters escaped, so a CR or TAB
// out of place shows.

#include <QTest>

#include <string>

namespace QTest {
template <> inline char* toString(const std::string& text) {
    return toPrettyCString(text.data(), static_cast<qsizetype>(text.size()));
}
} // namespace QTest
