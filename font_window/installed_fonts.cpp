/*
 * Lists installed font faces by asking fontconfig for every pattern with family, style, file and
 * index. It keeps only index-0 faces that have a file and a family, then sorts them. Each
 * fontconfig object is held by a unique_ptr with its destroy function, so each early return frees
 * what was made.
 */
#include "installed_fonts.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <memory>
#include <tuple>

namespace trimconv {

namespace {

QString stringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    // A missing property or null value gives an empty string, which installedFonts uses to drop
    // faces without a path or family.
    if (FcPatternGetString(pattern, object, 0, &value) != FcResultMatch || value == nullptr) {
        return {};
    }
    return QString::fromUtf8(reinterpret_cast<const char*>(value));
}

} // namespace

std::vector<InstalledFont> installedFonts() {
    std::vector<InstalledFont> fonts;
    // Qt's font database gives families, not files: fontconfig says where each face lies.
    const std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> all(FcPatternCreate(), FcPatternDestroy);
    const std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> objects(
        FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, nullptr), FcObjectSetDestroy);
    if (!all || !objects) {
        return fonts;
    }
    const std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> set(FcFontList(nullptr, all.get(), objects.get()),
                                                                      FcFontSetDestroy);
    if (!set) {
        return fonts;
    }
    for (int i = 0; i < set->nfont; ++i) {
        FcPattern* font = set->fonts[i];
        int index = 0;
        // A face with no index entry counts as the first face and is kept.
        if (FcPatternGetInteger(font, FC_INDEX, 0, &index) == FcResultMatch && index != 0) {
            continue;
        }
        InstalledFont installed{stringOf(font, FC_FAMILY), stringOf(font, FC_STYLE), stringOf(font, FC_FILE)};
        if (!installed.path.isEmpty() && !installed.family.isEmpty()) {
            fonts.push_back(std::move(installed));
        }
    }
    // Sorting by family, style, then path gives the same order on each call, whatever order
    // fontconfig returns.
    std::sort(fonts.begin(), fonts.end(), [](const InstalledFont& a, const InstalledFont& b) {
        return std::forward_as_tuple(a.family, a.style, a.path) < std::forward_as_tuple(b.family, b.style, b.path);
    });
    return fonts;
}

} // namespace trimconv
