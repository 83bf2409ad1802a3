/*
 * Counts the pictures inside TIFF, WebP, MNG and icon files from their own structure, decoding
 * nothing. For TIFFs and icons it also records where each picture starts and the size it states.
 * Numbers read past the end come back as zeros through FileBytes.
 */
#include "file_pages.h"

#include "file_bytes.h"

#include <set>

namespace trimconv::loading {

std::vector<PageOfFile> tiffPages(FileBytes& file, qint64 keep) {
    const QByteArray order = file.at(0, 2);
    const bool big = order == "MM";
    if ((!big && order != "II") || (big ? file.be16(2) : file.le16(2)) != 42) {
        return {};
    }
    const auto u16 = [&](qint64 at) -> quint32 { return big ? file.be16(at) : file.le16(at); };
    const auto u32 = [&](qint64 at) -> quint32 { return big ? file.be32(at) : file.le32(at); };
    std::vector<PageOfFile> pages;
    std::set<qint64> seen;
    for (qint64 at = u32(4); at != 0 && static_cast<qint64>(pages.size()) < keep;) {
        if (at + 2 > file.size() || !seen.insert(at).second) {
            break;
        }
        const quint32 entries = u16(at);
        PageOfFile page;
        page.at = at;
        for (quint32 e = 0; e < entries; ++e) {
            // Entries of 12 bytes follow a two-byte count, and only tags 256 (width) and 257
            // (height) are read.
            const qint64 entry = at + 2 + 12 * qint64{e};
            const quint32 tag = u16(entry);
            if (tag != 256 && tag != 257) {
                continue;
            }
            // A SHORT sits in the value field's first two bytes, whatever the byte order.
            const qint64 value = u16(entry + 2) == 3 ? u16(entry + 8) : u32(entry + 8);
            (tag == 256 ? page.width : page.height) = value;
        }
        pages.push_back(page);
        // The next directory's offset follows the entries: 5 entries at 8 put it at 8 + 2 + 60 =
        // 70.
        at = u32(at + 2 + 12 * qint64{entries});
    }
    return pages;
}

qint64 webpFrames(FileBytes& file) {
    qint64 frames = 0;
    bool animated = false;
    for (qint64 at = 12; at + 8 <= file.size();) {
        const QByteArray type = file.at(at, 4);
        const qint64 length = file.le32(at + 4);
        if (type == "VP8X") {
            animated = (file.byte(at + 8) & 0x02) != 0;
        } else if (type == "ANMF") {
            ++frames;
        }
        // Chunk bodies are padded to an even length, so a 13-byte body moves on 8 + 13 + 1 = 22.
        at += 8 + length + length % 2;
    }
    // Without the VP8X animation bit (0x02), any ANMF count is dropped for 1.
    return animated ? frames : 1;
}

qint64 mngPictures(FileBytes& file) {
    qint64 pictures = 0;
    for (qint64 at = 8; at + 12 <= file.size();) {
        const qint64 length = file.be32(at);
        const QByteArray type = file.at(at + 4, 4);
        if (type == "IHDR" || type == "JHDR") {
            ++pictures;
        } else if (type == "MEND") {
            break;
        }
        // Each chunk adds length, type and CRC to its data, taking 12 bytes beyond its length.
        at += 12 + length;
    }
    return pictures;
}

std::vector<PageOfFile> iconPictures(FileBytes& file) {
    const int count = file.le16(4);
    std::vector<PageOfFile> pictures;
    pictures.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        PageOfFile picture;
        // Directory entries are 16 bytes from offset 6, with the image's offset at their byte 12.
        picture.at = file.le32(6 + 16 * k + 12);
        if (file.at(picture.at, 8) == QByteArray("\x89PNG\r\n\x1a\n", 8)) {
            // A PNG's IHDR width and height sit 16 and 20 bytes in, after the signature, chunk
            // length and type.
            picture.width = file.be32(picture.at + 16);
            picture.height = file.be32(picture.at + 20);
        } else if (file.le32(picture.at) >= 40) {
            picture.width = static_cast<qint32>(file.le32(picture.at + 4));
            picture.height = static_cast<qint32>(file.le32(picture.at + 8)) / 2; // colour and mask rows
        }
        pictures.push_back(picture);
    }
    return pictures;
}

} // namespace trimconv::loading
