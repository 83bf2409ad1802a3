#pragma once
// Opening an image for the command line: by rows where Qt Core can, through the picture module
// otherwise.

#include "picture_pixels.h"

#include <QString>

namespace trimconv {

// Opens the picture at `path`. Neither pixels nor a reason: the picture module did not load, and
// `moduleFailure` says why. What decoder libraries print on their own goes nowhere meanwhile; the
// command line reports one line of its own.
[[nodiscard]] OpenedPicture openImage(const QString& path, QString& moduleFailure);

} // namespace trimconv
