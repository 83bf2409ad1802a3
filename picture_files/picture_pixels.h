#pragma once

#include "change.h"
#include "load_error.h"

#include <memory>
#include <optional>

namespace trimconv {

// A picture seen as the view at kViewZoom with no edge but its own: view point (x, y) shows image
// pixel (x / kViewZoom, y / kViewZoom); points left of, above or past the image read as -1 (white).
class PicturePixels : public PixelSource {
public:
    [[nodiscard]] virtual int width() const = 0;
    [[nodiscard]] virtual int height() const = 0;
    // Why pixels read after the picture opened are missing (its file changed); empty while none are.
    [[nodiscard]] virtual std::optional<LoadError> readError() const { return std::nullopt; }
};

// An opened picture ready to be sampled, or why it did not open.
struct OpenedPicture {
    std::unique_ptr<PicturePixels> pixels; // null on failure
    std::optional<LoadError> error;        // the reason; empty on success
    [[nodiscard]] bool ok() const { return pixels != nullptr; }
};

} // namespace trimconv
