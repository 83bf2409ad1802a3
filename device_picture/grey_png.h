#pragma once

#include <QImage>
#include <QString>

namespace trimconv {

// Writes `picture` as an 8-bit greyscale PNG, all or nothing: the file appears only once it is
// complete, and a failure leaves whatever was at `path` untouched. Returns an empty string on
// success, otherwise the reason in English for the caller to word for its user.
[[nodiscard]] QString writeGreyPng(const QImage& picture, const QString& path);

} // namespace trimconv
