#pragma once

// The result window's size rule, in twips, free of any widget so it can be checked with tables.

namespace trimconv {

inline constexpr int kForm2MinWidth = 6732;  // outer width, twips
inline constexpr int kForm2MinHeight = 3300; // outer height, twips
inline constexpr int kText1WidthMargin = 1200;
inline constexpr int kText1HeightMargin = 410;

struct Form2ResizeStep {
    enum class Kind {
        Nothing,    // minimized: leave everything alone
        SetWidth,   // grow the window to width x height (outer, twips); the next resize goes on
        SetHeight,  // the same for the height, once the width is fine
        LayOutText, // width x height is the new size of Text1
    };
    Kind kind = Kind::Nothing;
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(const Form2ResizeStep& a, const Form2ResizeStep& b) {
        return a.kind == b.kind && a.width == b.width && a.height == b.height;
    }
};

// One pass of the rule for a window whose outer size is Width x Height twips. A window both too
// narrow and too low is corrected in two passes, width first.
[[nodiscard]] constexpr Form2ResizeStep form2ResizeStep(bool minimized, int Width, int Height) {
    using Kind = Form2ResizeStep::Kind;
    if (minimized) {
        return {Kind::Nothing, 0, 0};
    }
    if (Width < kForm2MinWidth) {
        return {Kind::SetWidth, kForm2MinWidth, Height};
    }
    if (Height < kForm2MinHeight) {
        return {Kind::SetHeight, Width, kForm2MinHeight};
    }
    return {Kind::LayOutText, Width - kText1WidthMargin, Height - kText1HeightMargin};
}

} // namespace trimconv
