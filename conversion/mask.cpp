/*
 * Maps each mask polarity to the word the command line and settings use, and parses back by exact
 * comparison against those same words.
 */
#include "mask.h"

namespace trimconv {

std::string_view maskName(MaskPolarity polarity) {
    switch (polarity) {
    case MaskPolarity::None:
        return "none";
    case MaskPolarity::Opaque:
        return "opaque";
    case MaskPolarity::Transparent:
        return "transparent";
    }
    // Reached only for a value outside the three enumerators, which reads as no mask.
    return "none";
}

std::optional<MaskPolarity> parseMask(std::string_view word) {
    for (const MaskPolarity polarity : {MaskPolarity::None, MaskPolarity::Opaque, MaskPolarity::Transparent}) {
        if (word == maskName(polarity)) {
            return polarity;
        }
    }
    return std::nullopt;
}

std::string_view maskChoices() {
    return "none|opaque|transparent";
}

} // namespace trimconv
