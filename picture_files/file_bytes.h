/*
 * Reads a device's bytes at offsets counted from where the device stood when the FileBytes was
 * made, so header checks can look anywhere. Each read seeks the device, and the destructor seeks
 * it back to that start for the decoder. The number readers zero-fill short reads, and byte keeps
 * a 64 KiB window for long walks.
 */
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>

#include <algorithm>

namespace trimconv::loading {

// Random and sequential reads of the file ahead of the decoder, which gets the device back
// where it was.
class FileBytes {
public:
    explicit FileBytes(QIODevice& device) : device_(device), start_(device.pos()), size_(device.size() - start_) {}
    ~FileBytes() { device_.seek(start_); }
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    [[nodiscard]] qint64 size() const { return size_; }
    [[nodiscard]] QByteArray at(qint64 offset, qint64 count) {
        // A negative or out-of-range offset, or a failed seek, gives an empty array. A read that
        // would run past the end is cut to what remains.
        if (offset < 0 || offset >= size_ || !device_.seek(start_ + offset)) {
            return QByteArray();
        }
        return device_.read(std::min(count, size_ - offset));
    }
    // Byte at `offset`, or -1 past the end; reads ahead in blocks for the long linear walks.
    [[nodiscard]] int byte(qint64 offset) {
        if (offset < blockStart_ || offset >= blockStart_ + block_.size()) {
            blockStart_ = offset;
            // On a miss the window moves to the asked offset. An empty read, such as one past the
            // end or at a negative offset, gives -1.
            block_ = at(offset, 1 << 16);
            if (block_.isEmpty()) {
                return -1;
            }
        }
        return static_cast<quint8>(block_[static_cast<qsizetype>(offset - blockStart_)]);
    }
    [[nodiscard]] quint32 be32(qint64 offset) { return qFromBigEndian<quint32>(padded(offset, 4).constData()); }
    [[nodiscard]] quint16 be16(qint64 offset) { return qFromBigEndian<quint16>(padded(offset, 2).constData()); }
    [[nodiscard]] quint32 le32(qint64 offset) { return qFromLittleEndian<quint32>(padded(offset, 4).constData()); }
    [[nodiscard]] quint16 le16(qint64 offset) { return qFromLittleEndian<quint16>(padded(offset, 2).constData()); }
    [[nodiscard]] quint32 le24(qint64 offset) { return le32(offset) & 0xffffffU; }

private:
    QByteArray padded(qint64 offset, int count) {
        QByteArray bytes = at(offset, count);
        // Missing bytes become zeros, so le32 two bytes before the end reads those two bytes under
        // zero high bytes.
        bytes.append(QByteArray(count - bytes.size(), '\0'));
        return bytes;
    }
    QIODevice& device_;
    qint64 start_;
    qint64 size_;
    QByteArray block_;
    qint64 blockStart_ = 0;
};

} // namespace trimconv::loading
