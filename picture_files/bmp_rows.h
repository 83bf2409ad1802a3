#pragma once

#include "picture_pixels.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <memory>
#include <optional>

namespace trimconv {

namespace loading {
class FileBytes;
}

// Where the rows of an uncompressed 24-bit BMP lie, as Qt's reader takes them.
struct BmpRowLayout {
    qint64 firstRow = 0; // offset of the first row in the file
    qint64 rowBytes = 0; // padded to four bytes
    int width = 0;
    int height = 0;
    bool topDown = false;
};

// The layout of an uncompressed 24-bit BMP whose rows are all in the file; nothing for any other
// BMP, which Qt's reader decodes.
[[nodiscard]] std::optional<BmpRowLayout> bmpRowLayout(loading::FileBytes& file);

// An uncompressed 24-bit BMP read a few rows at a time straight from its file: what a conversion
// samples never needs the whole picture in memory, let alone widened to 32 bits.
class BmpRows final : public PicturePixels {
public:
    BmpRows(std::unique_ptr<QFile> file, const BmpRowLayout& layout);

    [[nodiscard]] int width() const override { return layout_.width; }
    [[nodiscard]] int height() const override { return layout_.height; }
    [[nodiscard]] std::optional<LoadError> readError() const override { return error_; }
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override;

private:
    // Makes image row `row` one of the rows held; false when the file no longer has it.
    bool hold(int row) const;

    std::unique_ptr<QFile> file_;
    BmpRowLayout layout_;
    mutable QByteArray rows_; // image rows first_ to first_ + count_ - 1, in file order
    mutable int first_ = 0;
    mutable int count_ = 0;
    mutable std::optional<LoadError> error_;
};

} // namespace trimconv
