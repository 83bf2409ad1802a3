#include "font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H
#include FT_MODULE_H

#include <iconv.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

namespace trimconv {

// FreeType's allocations for one face, counted against kFontMemoryBudget. Each block carries its
// size in front, so freeing and growing know what they give back.
struct FontFace::Library {
    static constexpr std::size_t kHeader = alignof(std::max_align_t);

    std::int64_t used = 0;
    bool refused = false; // an allocation was refused: FreeType's error is then out of memory
    FT_MemoryRec_ memory{};
    FT_Library library = nullptr;

    Library() {
        memory.user = this;
        memory.alloc = [](FT_Memory m, long size) -> void* { return self(m).allocate(size); };
        memory.free = [](FT_Memory m, void* block) { self(m).release(block); };
        memory.realloc = [](FT_Memory m, long, long size, void* block) -> void* {
            return self(m).reallocate(block, size);
        };
    }
    ~Library() {
        if (library != nullptr) {
            FT_Done_Library(library);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    static Library& self(FT_Memory m) { return *static_cast<Library*>(m->user); }
    static std::size_t& sizeOf(void* block) {
        return *reinterpret_cast<std::size_t*>(static_cast<char*>(block) - kHeader);
    }

    void* allocate(long size) {
        if (size <= 0 || used + size > kFontMemoryBudget) {
            refused = size > 0;
            return nullptr;
        }
        auto* raw = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + kHeader));
        if (raw == nullptr) {
            refused = true;
            return nullptr;
        }
        used += size;
        *reinterpret_cast<std::size_t*>(raw) = static_cast<std::size_t>(size);
        return raw + kHeader;
    }
    void release(void* block) {
        if (block != nullptr) {
            used -= static_cast<std::int64_t>(sizeOf(block));
            std::free(static_cast<char*>(block) - kHeader);
        }
    }
    void* reallocate(void* block, long size) {
        if (block == nullptr) {
            return allocate(size);
        }
        const auto old = static_cast<std::int64_t>(sizeOf(block));
        if (size <= 0 || used - old + size > kFontMemoryBudget) {
            refused = true;
            return nullptr;
        }
        auto* raw = static_cast<char*>(
            std::realloc(static_cast<char*>(block) - kHeader, static_cast<std::size_t>(size) + kHeader));
        if (raw == nullptr) {
            refused = true;
            return nullptr;
        }
        used += size - old;
        *reinterpret_cast<std::size_t*>(raw) = static_cast<std::size_t>(size);
        return raw + kHeader;
    }
};

namespace {

// One character through iconv into a target encoding: the bytes, or nothing when the target does
// not hold it. A converter is opened once a thread and encoding.
class OneCharacter {
public:
    explicit OneCharacter(const char* to) : cd_(iconv_open(to, "UTF-32LE")) {}
    ~OneCharacter() {
        if (cd_ != reinterpret_cast<iconv_t>(-1)) {
            iconv_close(cd_);
        }
    }
    OneCharacter(const OneCharacter&) = delete;
    OneCharacter& operator=(const OneCharacter&) = delete;

    [[nodiscard]] std::string bytes(char32_t c) const {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            return {};
        }
        char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF),
                      static_cast<char>((c >> 16) & 0xFF), static_cast<char>((c >> 24) & 0xFF)};
        char out[8];
        char* inPtr = in;
        char* outPtr = out;
        std::size_t inLeft = sizeof in;
        std::size_t outLeft = sizeof out;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
            return {};
        }
        // A stateful target may end with a shift back; none of those used here are stateful.
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        return std::string(out, static_cast<std::size_t>(outPtr - out));
    }

private:
    iconv_t cd_;
};

[[nodiscard]] std::uint8_t byteAt(const std::string& s, std::size_t i) {
    return static_cast<std::uint8_t>(s[i]);
}

// EUC-JP's two bytes of a JIS X 0208 character are its row and cell with the high bit set.
[[nodiscard]] std::optional<std::uint16_t> fromEuc(const std::string& euc) {
    if (euc.size() == 2 && byteAt(euc, 0) >= 0xA1 && byteAt(euc, 0) <= 0xFE && byteAt(euc, 1) >= 0xA1 &&
        byteAt(euc, 1) <= 0xFE) {
        return static_cast<std::uint16_t>(((byteAt(euc, 0) & 0x7F) << 8) | (byteAt(euc, 1) & 0x7F));
    }
    return std::nullopt;
}

// Whether a file starts as the fonts FreeType reads here do: a file that does not and fails to open
// is not a font at all, one that does is a damaged font.
[[nodiscard]] bool looksLikeAFont(const std::string& bytes) {
    const std::string_view start(bytes.data(), std::min<std::size_t>(bytes.size(), 16));
    for (const std::string_view magic :
         {std::string_view("\0\1\0\0", 4), std::string_view("OTTO"), std::string_view("true"), std::string_view("ttcf"),
          std::string_view("typ1"), std::string_view("STARTFONT"), std::string_view("\1fcp", 4),
          std::string_view("\x1F\x8B", 2), std::string_view("wOFF"), std::string_view("wOF2"),
          std::string_view("%!PS-AdobeFont"), std::string_view("%!FontType1")}) {
        if (start.substr(0, magic.size()) == magic) {
            return true;
        }
    }
    return false;
}

[[nodiscard]] int roundedPixels(FT_Pos value) {
    return static_cast<int>((value + 32) >> 6);
}

[[nodiscard]] bool startsWith(const char* s, const char* prefix) {
    return s != nullptr && std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

} // namespace

std::optional<std::uint16_t> jisX0208Code(char32_t c) {
    thread_local const OneCharacter euc("EUC-JP");
    // The wave dash and a few others as Windows writes them (U+FF5E) are JIS characters too.
    thread_local const OneCharacter eucMs("EUC-JP-MS");
    if (std::optional<std::uint16_t> code = fromEuc(euc.bytes(c))) {
        return code;
    }
    return fromEuc(eucMs.bytes(c));
}

std::optional<std::uint16_t> jisX0201Code(char32_t c) {
    // The Roman set is ASCII but for the yen sign and the overline in the places of \ and ~.
    if (c == 0xA5) {
        return 0x5C;
    }
    if (c == 0x203E) {
        return 0x7E;
    }
    if (c >= 0x20 && c <= 0x7E && c != 0x5C && c != 0x7E) {
        return static_cast<std::uint16_t>(c);
    }
    if (c >= 0xFF61 && c <= 0xFF9F) {
        return static_cast<std::uint16_t>(c - 0xFF61 + 0xA1);
    }
    return std::nullopt;
}

std::optional<std::uint16_t> shiftJisCode(char32_t c) {
    thread_local const OneCharacter sjis("SHIFT_JIS");
    // Windows' code page holds the characters Shift_JIS maps elsewhere in Unicode (U+FF5E).
    thread_local const OneCharacter cp932("CP932");
    std::string bytes = sjis.bytes(c);
    if (bytes.empty()) {
        bytes = cp932.bytes(c);
    }
    if (bytes.size() == 1) {
        return byteAt(bytes, 0);
    }
    if (bytes.size() == 2) {
        return static_cast<std::uint16_t>((byteAt(bytes, 0) << 8) | byteAt(bytes, 1));
    }
    return std::nullopt;
}

namespace {

// A gzip-compressed font (.pcf.gz) unpacked in memory: FreeType reads such a file through a stream
// that unpacks from the start again whenever a glyph lies behind the last one read, which makes a
// font of thousands of glyphs take seconds. Nothing when the bytes are not gzip; `tooLarge` when
// they unpack past the budget, `damaged` when they do not unpack.
std::optional<std::string> gunzipped(const std::string& bytes, bool& tooLarge, bool& damaged) {
    if (bytes.size() < 2 || bytes[0] != '\x1F' || bytes[1] != '\x8B') {
        return std::nullopt;
    }
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK) {
        damaged = true;
        return std::nullopt;
    }
    std::string out;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    while (status == Z_OK) {
        const std::size_t had = out.size();
        if (static_cast<std::int64_t>(had) >= kFontMemoryBudget) {
            tooLarge = true;
            break;
        }
        out.resize(had + (std::size_t{1} << 20));
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + had);
        stream.avail_out = static_cast<uInt>(out.size() - had);
        status = inflate(&stream, Z_NO_FLUSH);
        out.resize(out.size() - stream.avail_out);
    }
    inflateEnd(&stream);
    if (tooLarge) {
        return std::nullopt;
    }
    if (status != Z_STREAM_END) {
        damaged = true;
        return std::nullopt;
    }
    return out;
}

} // namespace

std::unique_ptr<FontFace> FontFace::open(std::string bytes, FontProblem& problem) {
    problem = {};
    bool tooLarge = false;
    bool damaged = false;
    if (std::optional<std::string> unpacked = gunzipped(bytes, tooLarge, damaged)) {
        bytes = std::move(*unpacked);
    } else if (tooLarge || damaged) {
        problem.fault = tooLarge ? FontFault::OutOfMemory : FontFault::Damaged;
        problem.errorCode = damaged ? FT_Err_Invalid_Stream_Read : 0;
        return nullptr;
    }
    std::unique_ptr<FontFace> font(new FontFace);
    font->library_ = std::make_unique<Library>();
    Library& lib = *font->library_;
    if (FT_New_Library(&lib.memory, &lib.library) != 0) {
        problem.fault = FontFault::OutOfMemory;
        return nullptr;
    }
    FT_Add_Default_Modules(lib.library);
    font->bytes_ = std::move(bytes);
    FT_Face face = nullptr;
    const FT_Error error = FT_New_Memory_Face(lib.library, reinterpret_cast<const FT_Byte*>(font->bytes_.data()),
                                              static_cast<FT_Long>(font->bytes_.size()), 0, &face);
    if (error != 0) {
        if (lib.refused || error == FT_Err_Out_Of_Memory) {
            problem.fault = FontFault::OutOfMemory;
        } else if (error == FT_Err_Unknown_File_Format || !looksLikeAFont(font->bytes_)) {
            problem.fault = FontFault::NotAFont;
        } else {
            problem.fault = FontFault::Damaged;
            problem.errorCode = error;
        }
        return nullptr;
    }
    font->scalable_ = FT_IS_SCALABLE(face);
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        const FT_Bitmap_Size& size = face->available_sizes[i];
        const int pixels = size.y_ppem > 0 ? roundedPixels(size.y_ppem) : size.height;
        if (pixels > 0) {
            font->sizes_.push_back(pixels);
        }
    }
    std::sort(font->sizes_.begin(), font->sizes_.end());
    font->sizes_.erase(std::unique(font->sizes_.begin(), font->sizes_.end()), font->sizes_.end());

    const char* charsetEncoding = nullptr;
    const char* registry = nullptr;
    FT_Get_BDF_Charset_ID(face, &charsetEncoding, &registry);
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) == 0) {
        font->encoding_ = FontEncoding::Unicode;
    } else if (face->num_charmaps > 0 && (startsWith(registry, "JISX0208") || startsWith(registry, "JISX0201"))) {
        // The classic Japanese X11 fonts: the character map FreeType gives them is the JIS code.
        FT_Set_Charmap(face, face->charmaps[0]);
        font->encoding_ = startsWith(registry, "JISX0208") ? FontEncoding::JisX0208 : FontEncoding::JisX0201;
    } else {
        problem.fault = FontFault::NoCharacters;
        problem.registry = registry != nullptr ? registry : "";
        if (charsetEncoding != nullptr && *charsetEncoding != '\0') {
            problem.registry += std::string("-") + charsetEncoding;
        }
        FT_Done_Face(face);
        return nullptr;
    }
    font->face_ = face;
    return font;
}

FontFace::~FontFace() = default;

std::string FontFace::familyName() const {
    return face_->family_name != nullptr ? face_->family_name : "";
}

std::string FontFace::styleName() const {
    return face_->style_name != nullptr ? face_->style_name : "";
}

FontProblem FontFace::setSize(std::optional<int> pixels) {
    FontProblem problem;
    const auto strike = [this](int wanted) {
        for (int i = 0; i < face_->num_fixed_sizes; ++i) {
            const FT_Bitmap_Size& size = face_->available_sizes[i];
            if ((size.y_ppem > 0 ? roundedPixels(size.y_ppem) : size.height) == wanted) {
                return i;
            }
        }
        return -1;
    };
    FT_Error error = 0;
    if (!pixels && !scalable_ && sizes_.size() == 1) {
        pixels = sizes_.front();
    }
    if (!pixels && scalable_ && sizes_.size() == 1) {
        // An outline font made for one bitmap size (an 8-pixel face) is used at it.
        pixels = sizes_.front();
    }
    if (!pixels) {
        problem.fault = scalable_ || sizes_.empty() ? FontFault::NeedsSize : FontFault::SeveralSizes;
        problem.sizes = sizes_;
        return problem;
    }
    if (const int index = strike(*pixels); index >= 0 && !scalable_) {
        error = FT_Select_Size(face_, index);
    } else if (scalable_ && *pixels >= 1 && *pixels <= kMaxFontSize) {
        // At a size it has, an outline font's embedded bitmaps are what its maker drew for it; they
        // are used as FreeType loads glyphs.
        error = FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(*pixels));
    } else {
        problem.fault = FontFault::NoSuchSize;
        problem.sizes = sizes_;
        return problem;
    }
    if (error != 0) {
        problem.fault = library_->refused ? FontFault::OutOfMemory : FontFault::Damaged;
        problem.errorCode = error;
        return problem;
    }
    size_ = *pixels;
    ascent_ = std::clamp(roundedPixels(face_->size->metrics.ascender), 0, kMaxGlyphSide);
    descent_ = std::clamp(roundedPixels(-face_->size->metrics.descender), 0, kMaxGlyphSide);
    return problem;
}

unsigned FontFace::glyphIndex(char32_t c) const {
    std::optional<std::uint16_t> code = static_cast<std::uint16_t>(c);
    if (encoding_ == FontEncoding::JisX0208) {
        code = jisX0208Code(c);
    } else if (encoding_ == FontEncoding::JisX0201) {
        code = jisX0201Code(c);
    } else {
        return FT_Get_Char_Index(face_, c);
    }
    return code ? FT_Get_Char_Index(face_, *code) : 0;
}

FontProblem FontFace::render(char32_t c, bool grey, GlyphImage& image) const {
    FontProblem problem;
    image = GlyphImage();
    const unsigned index = glyphIndex(c);
    if (index == 0) {
        return problem;
    }
    const FT_Int32 flags = FT_LOAD_RENDER | (grey ? FT_LOAD_TARGET_NORMAL : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME));
    if (const FT_Error error = FT_Load_Glyph(face_, index, flags); error != 0) {
        problem.fault = library_->refused ? FontFault::OutOfMemory : FontFault::GlyphDamaged;
        problem.errorCode = error;
        problem.character = c;
        return problem;
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.width > static_cast<unsigned>(kMaxGlyphSide) || bitmap.rows > static_cast<unsigned>(kMaxGlyphSide) ||
        std::abs(slot->bitmap_left) > kMaxGlyphSide || std::abs(slot->bitmap_top) > kMaxGlyphSide ||
        std::abs(slot->advance.x) > (FT_Pos{kMaxGlyphSide} << 6)) {
        problem.fault = FontFault::GlyphTooLarge;
        problem.character = c;
        return problem;
    }
    image.advance = std::max(0, roundedPixels(slot->advance.x));
    image.left = slot->bitmap_left;
    image.top = slot->bitmap_top;
    image.width = static_cast<int>(bitmap.width);
    image.rows = static_cast<int>(bitmap.rows);
    image.coverage.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.rows), 0);
    // A BDF glyph whose box has no bitmap rows is rendered with a box and no buffer: no ink.
    const int rows = bitmap.buffer != nullptr ? image.rows : 0;
    for (int y = 0; y < rows; ++y) {
        // A negative pitch runs the rows from the bottom up.
        const unsigned char* row =
            bitmap.pitch >= 0 ? bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch
                              : bitmap.buffer + static_cast<std::ptrdiff_t>(image.rows - 1 - y) * -bitmap.pitch;
        std::uint8_t* out = image.coverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
        for (int x = 0; x < image.width; ++x) {
            switch (bitmap.pixel_mode) {
            case FT_PIXEL_MODE_MONO:
                out[x] = (row[x >> 3] & (0x80 >> (x & 7))) != 0 ? 255 : 0;
                break;
            case FT_PIXEL_MODE_GRAY:
                out[x] = static_cast<std::uint8_t>(
                    bitmap.num_grays == 256 || bitmap.num_grays < 2 ? row[x] : row[x] * 255 / (bitmap.num_grays - 1));
                break;
            case FT_PIXEL_MODE_GRAY2:
                out[x] = static_cast<std::uint8_t>(((row[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85);
                break;
            case FT_PIXEL_MODE_GRAY4:
                out[x] = static_cast<std::uint8_t>(((row[x >> 1] >> (4 - 4 * (x & 1))) & 15) * 17);
                break;
            case FT_PIXEL_MODE_BGRA:
                // A colour glyph (emoji): its alpha is its ink.
                out[x] = row[4 * x + 3];
                break;
            default:
                break;
            }
        }
    }
    return problem;
}

} // namespace trimconv
