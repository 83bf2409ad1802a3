#pragma once

#include "picture_module.h"

namespace trimconv {

// The module's PictureModule, for a program that links its code in (the module itself, the tests).
[[nodiscard]] const PictureModule& guiPictureModule();

} // namespace trimconv
