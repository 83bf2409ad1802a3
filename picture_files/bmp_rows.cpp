#include "bmp_rows.h"

#include "file_bytes.h"
#include "structure_checks.h"

#include <unistd.h>

#include <algorithm>

namespace trimconv {

namespace {

// Rows read at once: two bands of eight, so a band is never split across reads twice.
constexpr int kRowsAtOnce = 16;

} // namespace

std::optional<BmpRowLayout> bmpRowLayout(loading::FileBytes& file) {
    const quint32 headerSize = file.le32(14);
    const auto width = static_cast<qint32>(file.le32(18));
    const auto height = static_cast<qint32>(file.le32(22));
    if (file.at(0, 2) != "BM" || headerSize < 40 || file.le16(26) != 1 || file.le16(28) != 24 || file.le32(30) != 0 ||
        width <= 0 || height == 0 || height == INT32_MIN) {
        return std::nullopt;
    }
    BmpRowLayout layout;
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.topDown = height < 0;
    layout.rowBytes = (qint64{width} * 24 + 31) / 32 * 4;
    // Qt starts at the stated offset unless it points back into the headers.
    const qint64 offset = static_cast<qint32>(file.le32(10));
    layout.firstRow = std::max(offset, qint64{14} + headerSize);
    if (layout.firstRow + layout.rowBytes * layout.height > file.size()) {
        return std::nullopt;
    }
    return layout;
}

BmpRows::BmpRows(std::unique_ptr<QFile> file, const BmpRowLayout& layout) : file_(std::move(file)), layout_(layout) {}

bool BmpRows::hold(int row) const {
    if (row >= first_ && row < first_ + count_) {
        return true;
    }
    if (error_) {
        return false;
    }
    first_ = row;
    count_ = std::min(kRowsAtOnce, layout_.height - row);
    // Bottom-up files hold the block's last row first.
    const qint64 firstInFile = layout_.topDown ? row : layout_.height - row - count_;
    rows_.resize(static_cast<qsizetype>(layout_.rowBytes * count_));
    // Straight from the file, past QFile's buffer, which holds bytes read before.
    const auto bytes = static_cast<std::size_t>(rows_.size());
    if (::pread(file_->handle(), rows_.data(), bytes, layout_.firstRow + firstInFile * layout_.rowBytes) !=
        static_cast<ssize_t>(bytes)) {
        // The file changed after it was checked.
        error_ = loading::incomplete();
        count_ = 0;
        return false;
    }
    return true;
}

std::int32_t BmpRows::colorAt(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0) {
        return -1;
    }
    const std::int32_t column = x / kViewZoom;
    const std::int32_t row = y / kViewZoom;
    if (column >= layout_.width || row >= layout_.height || !hold(row)) {
        return -1;
    }
    const int inBlock = layout_.topDown ? row - first_ : first_ + count_ - 1 - row;
    const auto* pixel = reinterpret_cast<const uchar*>(rows_.constData()) + inBlock * layout_.rowBytes + column * 3;
    // Blue, green, red in the file; the view's colour is 0x00BBGGRR.
    return static_cast<std::int32_t>((pixel[0] << 16) | (pixel[1] << 8) | pixel[2]);
}

} // namespace trimconv
