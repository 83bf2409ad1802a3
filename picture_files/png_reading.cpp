#include "png_reading.h"

#include "structure_checks.h"

#include <QIODevice>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

// The colours are those Qt's PNG reader decoded and loading then made opaque and straight, step
// for step: the same libpng transforms, then the arithmetic Qt's image conversions use. A PNG
// opened in the window and one converted on the command line cannot drift apart, and neither
// changes colour from what it always was.

namespace trimconv {

namespace {

using Pixel = std::uint32_t; // 0xAARRGGBB

// How the rows libpng hands over become pixels: as the image format Qt's reader would fill.
enum class RowKind {
    Indexed, // one byte a pixel into a colour table (palette and grey up to 8 bits)
    Grey16,  // two bytes a pixel, big-endian
    Rgba16,  // eight bytes a pixel, big-endian, alpha 0xFFFF when the file has none
    Rgba8,   // four bytes a pixel (blue first), alpha 0xFF when the file has none
};

struct RowLayout {
    RowKind kind = RowKind::Rgba8;
    bool alpha = false;                // the picture may hold transparency
    std::array<Pixel, 256> straight{}; // Indexed: the colour table
    std::array<Pixel, 256> opaque{};   // Indexed: each colour as loading makes it opaque
};

constexpr Pixel argb(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return (a << 24) | (r << 16) | (g << 8) | b;
}
constexpr std::uint32_t alphaOf(Pixel p) {
    return p >> 24;
}

// 16 to 8 bits, rounded as Qt rounds.
constexpr std::uint32_t div257(std::uint32_t x) {
    x += 128;
    return (x - (x >> 8)) >> 8;
}
constexpr std::uint32_t div65535(std::uint32_t x) {
    return (x + (x >> 16) + 0x8000U) >> 16;
}

// A premultiplied pixel made straight again, by Qt's own rule.
constexpr Pixel unpremultiply(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (a == 255) {
        return argb(r, g, b, a);
    }
    if (a == 0) {
        return 0;
    }
    const std::uint32_t factor = 0x00FF00FFU / a;
    return argb((r * factor + 0x8000) >> 16, (g * factor + 0x8000) >> 16, (b * factor + 0x8000) >> 16, a);
}

std::uint32_t be16(const png_byte* p) {
    return (std::uint32_t{p[0]} << 8) | p[1];
}

// libpng reports a fault by calling this; it never returns to libpng.
[[noreturn]] void giveUp(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}
// Warnings change nothing in the picture; Qt shows them only at its info level.
void ignoreWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// The chunk the file is in, followed through the bytes libpng reads (the signature, then each
// chunk's header, data and checksum), so that reading can stop inside one and still check it.
class ChunkTracker {
public:
    void take(const png_byte* data, std::size_t length) {
        while (length > 0) {
            const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(length, left_));
            if (part_ == Part::Header) {
                std::copy_n(data, n, header_.end() - static_cast<std::ptrdiff_t>(left_));
            } else if (part_ == Part::Data) {
                crc_ = crc32(crc_, data, static_cast<uInt>(n));
            } else if (part_ == Part::Checksum) {
                std::copy_n(data, n, checksum_.end() - static_cast<std::ptrdiff_t>(left_));
            }
            data += n;
            length -= n;
            left_ -= n;
            if (left_ == 0) {
                next();
            }
        }
    }

    // Reads the rest of the chunk libpng stopped in and says whether its checksum holds; true when
    // libpng stopped between chunks, each of which it checked itself.
    [[nodiscard]] bool finishChunk(QIODevice& device) {
        if (part_ != Part::Data && part_ != Part::Checksum) {
            return true;
        }
        std::array<char, 1 << 16> block{};
        while (part_ == Part::Data || part_ == Part::Checksum) {
            const qint64 got =
                device.read(block.data(), static_cast<qint64>(std::min<std::uint64_t>(left_, block.size())));
            if (got <= 0) {
                return false;
            }
            take(reinterpret_cast<const png_byte*>(block.data()), static_cast<std::size_t>(got));
        }
        return intact_;
    }

private:
    enum class Part { Signature, Header, Data, Checksum };

    static std::uint32_t be32(const png_byte* p) {
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    }

    void next() {
        switch (part_) {
        case Part::Signature:
        case Part::Checksum:
            if (part_ == Part::Checksum) {
                intact_ = be32(checksum_.data()) == crc_;
            }
            part_ = Part::Header;
            left_ = header_.size();
            break;
        case Part::Header:
            part_ = Part::Data;
            left_ = be32(header_.data());
            crc_ = crc32(0, header_.data() + 4, 4);
            if (left_ == 0) {
                next();
            }
            break;
        case Part::Data:
            part_ = Part::Checksum;
            left_ = checksum_.size();
            break;
        }
    }

    Part part_ = Part::Signature;
    std::uint64_t left_ = 8; // bytes of the current part not yet read
    std::array<png_byte, 8> header_{};
    std::array<png_byte, 4> checksum_{};
    uLong crc_ = 0;
    bool intact_ = true; // the checksum last read matched its chunk
};

// What libpng reads from: the device, and how far the decode has come.
struct Source {
    QIODevice& device;
    ChunkTracker chunks;
    bool lastRowNext = false;  // the row libpng decodes now is the picture's last
    bool rowsComplete = false; // ... and it has been decoded
    bool stopped = false;      // reading was stopped once the rows were complete
};

void readFromDevice(png_structp png, png_bytep data, std::size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->rowsComplete) {
        // libpng goes on to the end of the image data, unpacking whatever follows the last row;
        // the picture needs none of it.
        source->stopped = true;
        png_error(png, "rows complete");
    }
    const png_bytep start = data;
    const std::size_t wanted = length;
    while (length > 0) {
        const qint64 got = source->device.read(reinterpret_cast<char*>(data), static_cast<qint64>(length));
        if (got <= 0) {
            png_error(png, "Read Error");
        }
        data += got;
        length -= static_cast<std::size_t>(got);
    }
    source->chunks.take(start, wanted);
}

// Called for each row once libpng has unpacked and transformed it, before it is handed over and
// before libpng reads on: the one place that knows the last row is in.
void rowUnpacked(png_structp png, png_row_infop /*row*/, png_bytep /*data*/) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    source->rowsComplete = source->lastRowNext;
}

// Each step below runs libpng under its own jump point and says false when libpng gave up on the
// file. Nothing with a destructor lives in them, as the jump skips destructors.

bool readInfo(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    // Only the pixels are read. Every ancillary chunk but the transparency is skipped unread: text
    // would be unpacked and kept, up to 1000 chunks of 8 MB each. No chunk is kept for us either,
    // and libpng's usual 8 MB a chunk holds whatever this libpng was built with.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_chunk_cache_max(png, 1); // 1 keeps none; 0 would keep any number
    png_set_chunk_malloc_max(png, 8'000'000);
    png_read_info(png, info);
    return true;
}

void greyTable(RowLayout& layout, int colours) {
    for (int i = 0; i < colours; ++i) {
        const auto c = static_cast<std::uint32_t>(i * 255 / (colours - 1));
        layout.straight[static_cast<std::size_t>(i)] = argb(c, c, c, 255);
    }
}

// The transforms Qt's reader asks of libpng and the colour table it builds, for each kind of PNG.
// One departure: a 16-bit RGB picture with a transparent colour is expanded to an alpha channel,
// where Qt's reader reads three channels into a four-channel image and garbles the picture.
void chooseLayout(png_structp png, png_infop info, RowLayout& layout) {
    const int depth = png_get_bit_depth(png, info);
    const int type = png_get_color_type(png, info);
    const bool transparentColour = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_bytep transAlpha = nullptr;
    int transCount = 0;
    png_color_16p transColour = nullptr;
    png_colorp palette = nullptr;
    int paletteCount = 0;

    if (type == PNG_COLOR_TYPE_GRAY && depth == 16 && !transparentColour) {
        layout.kind = RowKind::Grey16;
        png_read_update_info(png, info);
        return;
    }
    if (type == PNG_COLOR_TYPE_GRAY && depth == 16) {
        png_set_expand(png);
        png_set_gray_to_rgb(png);
        layout.kind = RowKind::Rgba16;
        layout.alpha = true;
        png_read_update_info(png, info);
        return;
    }
    if (type == PNG_COLOR_TYPE_GRAY) {
        layout.kind = RowKind::Indexed;
        if (depth < 8) {
            png_set_packing(png);
        }
        png_read_update_info(png, info);
        const bool found = png_get_tRNS(png, info, &transAlpha, &transCount, &transColour) != 0 && transColour;
        const int colours = depth < 8 ? 1 << depth : 256;
        greyTable(layout, colours);
        // A transparent grey: in black and white it keeps its colour without alpha; in deeper
        // greys it becomes transparent black.
        if (found && transColour->gray < colours) {
            Pixel& entry = layout.straight[transColour->gray];
            entry = depth == 1 ? entry & 0x00FFFFFFU : 0;
            layout.alpha = true;
        }
    } else if (type == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &paletteCount) != 0 &&
               paletteCount <= 256) {
        layout.kind = RowKind::Indexed;
        if (depth < 8) {
            png_set_packing(png);
        }
        png_read_update_info(png, info);
        png_get_PLTE(png, info, &palette, &paletteCount);
        // A one-bit picture has two table entries whatever the palette holds, black and white
        // until the palette says otherwise: a palette of one colour leaves the second white.
        const int entries = depth == 1 ? 2 : paletteCount;
        if (depth == 1) {
            layout.straight[0] = argb(0, 0, 0, 255);
            layout.straight[1] = argb(255, 255, 255, 255);
        }
        int i = 0;
        if (png_get_tRNS(png, info, &transAlpha, &transCount, &transColour) != 0 && transAlpha != nullptr) {
            for (; i < transCount && i < entries; ++i) {
                layout.straight[static_cast<std::size_t>(i)] =
                    argb(palette[i].red, palette[i].green, palette[i].blue, transAlpha[i]);
                layout.alpha = layout.alpha || transAlpha[i] != 255;
            }
        }
        for (; i < paletteCount && i < entries; ++i) {
            layout.straight[static_cast<std::size_t>(i)] = argb(palette[i].red, palette[i].green, palette[i].blue, 255);
        }
        // An index past the palette shows the first colour.
        if (depth > 1) {
            std::fill(layout.straight.begin() + entries, layout.straight.end(), layout.straight[0]);
        }
    } else if (depth == 16) {
        const bool alphaChannel = (type & PNG_COLOR_MASK_ALPHA) != 0;
        if (!alphaChannel && !transparentColour) {
            png_set_filler(png, 0xFFFF, PNG_FILLER_AFTER);
        } else if (transparentColour) {
            png_set_expand(png);
        }
        if ((type & PNG_COLOR_MASK_COLOR) == 0) {
            png_set_gray_to_rgb(png);
        }
        layout.kind = RowKind::Rgba16;
        layout.alpha = alphaChannel || transparentColour;
        png_read_update_info(png, info);
        return;
    } else {
        png_set_expand(png);
        if (type == PNG_COLOR_TYPE_GRAY_ALPHA) {
            png_set_gray_to_rgb(png);
        }
        layout.alpha = (type & PNG_COLOR_MASK_ALPHA) != 0 || transparentColour;
        if (!layout.alpha) {
            png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
        }
        // Blue, green, red, alpha: a pixel is then one little-endian 0xAARRGGBB word.
        png_set_bgr(png);
        layout.kind = RowKind::Rgba8;
        png_read_update_info(png, info);
        return;
    }
    // A table without transparency becomes opaque by dropping alpha; one with it, over white.
    for (std::size_t i = 0; i < layout.straight.size(); ++i) {
        layout.opaque[i] = layout.alpha ? opaqueOf(layout.straight[i]) : layout.straight[i] | 0xFF000000U;
    }
}

bool setUp(png_structp png, png_infop info, RowLayout& layout) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // Files with a deflate distance too far back still open, as in Qt.
    png_set_option(png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    // Changes no pixel; it tells when the last row is in.
    png_set_read_user_transform_fn(png, &rowUnpacked);
    chooseLayout(png, info, layout);
    return true;
}

bool readRow(png_structp png, png_bytep row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_read_row(png, row, nullptr);
    return true;
}

// One decoded pixel as the picture keeps it: its colour over white or, for a picture that may be
// transparent, its straight colour alone (the colour over white is opaqueOf it).
template <RowKind kind, bool alpha> Pixel store(const RowLayout& layout, const png_byte* p) {
    if constexpr (kind == RowKind::Indexed) {
        return alpha ? layout.straight[p[0]] : layout.opaque[p[0]];
    } else if constexpr (kind == RowKind::Grey16) {
        const std::uint32_t c = div257(be16(p));
        return argb(c, c, c, 255);
    } else if constexpr (kind == RowKind::Rgba16 && !alpha) {
        return argb(div257(be16(p)), div257(be16(p + 2)), div257(be16(p + 4)), 255);
    } else if constexpr (kind == RowKind::Rgba16) {
        // Premultiplied at 16 bits, then narrowed, as the wide decode was; premultiplying the
        // straight pixel again gives these channels back, so its colour over white is as before.
        const std::uint32_t a = be16(p + 6);
        const std::uint32_t r = div257(div65535(be16(p) * a));
        const std::uint32_t g = div257(div65535(be16(p + 2) * a));
        const std::uint32_t b = div257(div65535(be16(p + 4) * a));
        return unpremultiply(r, g, b, div257(a));
    } else if constexpr (!alpha) {
        return argb(p[2], p[1], p[0], 255);
    } else {
        return argb(p[2], p[1], p[0], p[3]);
    }
}

template <RowKind kind>
constexpr int kBytesPerPixel = kind == RowKind::Indexed  ? 1
                               : kind == RowKind::Grey16 ? 2
                               : kind == RowKind::Rgba16 ? 8
                                                         : 4;

// Where a row's pixels go: `count` of them from `first`, `step` apart (interlace passes skip).
struct RowPlace {
    std::size_t first;
    std::size_t count;
    std::size_t step;
};

using StoreRow = void (*)(const RowLayout&, const png_byte*, RowPlace, Raster&);

template <RowKind kind, bool alpha>
void storeRow(const RowLayout& layout, const png_byte* row, RowPlace place, Raster& raster) {
    Pixel* out = (alpha ? raster.straight.data() : raster.opaque.data()) + place.first;
    for (std::size_t i = 0; i < place.count; ++i) {
        out[i * place.step] = store<kind, alpha>(layout, row + i * kBytesPerPixel<kind>);
    }
}

template <RowKind kind> StoreRow rowStorer(bool alpha) {
    return alpha ? &storeRow<kind, true> : &storeRow<kind, false>;
}

StoreRow rowStorer(const RowLayout& layout) {
    switch (layout.kind) {
    case RowKind::Indexed:
        return rowStorer<RowKind::Indexed>(layout.alpha);
    case RowKind::Grey16:
        return rowStorer<RowKind::Grey16>(false);
    case RowKind::Rgba16:
        return rowStorer<RowKind::Rgba16>(layout.alpha);
    case RowKind::Rgba8:
        break;
    }
    return rowStorer<RowKind::Rgba8>(layout.alpha);
}

class ReadStruct {
public:
    explicit ReadStruct(QIODevice& device)
        : source_{device, {}}, png_(png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, &giveUp, &ignoreWarning)) {
        if (png_ != nullptr) {
            info_ = png_create_info_struct(png_);
            png_set_read_fn(png_, &source_, &readFromDevice);
        }
    }
    ~ReadStruct() { png_destroy_read_struct(&png_, &info_, nullptr); }
    ReadStruct(const ReadStruct&) = delete;
    ReadStruct& operator=(const ReadStruct&) = delete;

    [[nodiscard]] bool ok() const { return png_ != nullptr && info_ != nullptr; }
    [[nodiscard]] png_structp png() const { return png_; }
    [[nodiscard]] png_infop info() const { return info_; }
    [[nodiscard]] Source& source() { return source_; }

private:
    Source source_;
    png_structp png_;
    png_infop info_ = nullptr;
};

PngReading failed(LoadError error) {
    return {std::nullopt, std::move(error)};
}
PngReading damaged() {
    return failed({LoadErrorKind::DamagedData, {}});
}

PngReading decode(ReadStruct& read, int maxSide) {
    png_structp png = read.png();
    if (!readInfo(png, read.info())) {
        return damaged();
    }
    const png_uint_32 width = png_get_image_width(png, read.info());
    const png_uint_32 height = png_get_image_height(png, read.info());
    if (width > static_cast<png_uint_32>(maxSide) || height > static_cast<png_uint_32>(maxSide)) {
        return failed(loading::tooLarge(width, height, maxSide));
    }
    RowLayout layout;
    if (!setUp(png, read.info(), layout)) {
        return damaged();
    }
    Raster raster;
    raster.width = static_cast<int>(width);
    raster.height = static_cast<int>(height);
    const std::size_t pixels = std::size_t{width} * height;
    // Straight whenever the picture may be transparent, made the opaque pixels below if it is not.
    (layout.alpha ? raster.straight : raster.opaque).resize(pixels);
    std::vector<png_byte> row(png_get_rowbytes(png, read.info()));
    const StoreRow storeRow = rowStorer(layout);
    // An interlaced picture comes as seven smaller pictures, each pixel once; libpng skips the
    // passes a small picture leaves empty.
    const bool interlaced = png_get_interlace_type(png, read.info()) != PNG_INTERLACE_NONE;
    const int passes = interlaced ? PNG_INTERLACE_ADAM7_PASSES : 1;
    const auto rowsOf = [&](int pass) -> png_uint_32 {
        if (!interlaced) {
            return height;
        }
        return PNG_PASS_COLS(width, pass) == 0 ? 0 : PNG_PASS_ROWS(height, pass);
    };
    std::uint64_t rowsLeft = 0;
    for (int pass = 0; pass < passes; ++pass) {
        rowsLeft += rowsOf(pass);
    }
    Source& source = read.source();
    for (int pass = 0; pass < passes; ++pass) {
        const png_uint_32 rows = rowsOf(pass);
        const png_uint_32 columns = interlaced ? PNG_PASS_COLS(width, pass) : width;
        for (png_uint_32 r = 0; r < rows; ++r) {
            source.lastRowNext = --rowsLeft == 0;
            if (!readRow(png, row.data()) && !source.stopped) {
                return damaged();
            }
            const png_uint_32 y = interlaced ? PNG_ROW_FROM_PASS_ROW(r, pass) : r;
            const png_uint_32 x = interlaced ? PNG_COL_FROM_PASS_COL(0, pass) : 0;
            const std::size_t step = interlaced ? std::size_t{1} << PNG_PASS_COL_SHIFT(pass) : 1;
            storeRow(layout, row.data(), {std::size_t{y} * width + x, columns, step}, raster);
        }
    }
    // Whatever follows the chunk the last row ended in is not read; that chunk is checked whole, as
    // every chunk before it was.
    if (!source.chunks.finishChunk(source.device)) {
        return damaged();
    }
    // Every pixel opaque: the straight pixels are their own colours over white.
    if (layout.alpha &&
        std::all_of(raster.straight.cbegin(), raster.straight.cend(), [](Pixel p) { return alphaOf(p) == 255; })) {
        raster.opaque = std::move(raster.straight);
        raster.straight = {};
    }
    return {std::move(raster), std::nullopt};
}

} // namespace

PngReading readPng(QIODevice& device, int maxSide) {
    if (loading::Problem problem = loading::structureProblem(device, "png", maxSide)) {
        return failed(std::move(*problem));
    }
    try {
        ReadStruct read(device);
        if (!read.ok()) {
            return failed({LoadErrorKind::OutOfMemory, {}});
        }
        return decode(read, maxSide);
    } catch (const std::bad_alloc&) {
        return failed({LoadErrorKind::OutOfMemory, {}});
    }
}

} // namespace trimconv
