// The view model with no widgets: the scroll bars an image gets, and what the conversion reads
// across the view's edges.
#include "view_model.h"

#include <gtest/gtest.h>

#include <QImage>

#include <ostream>
#include <string>

namespace {

using trimconv::ConversionInput;
using trimconv::ConversionSettings;
using trimconv::PixelSource;
using trimconv::Selection;
using trimconv::ViewModel;

// A view of 40 x 20 pixels whose colour names the view point, far from any image colour.
class NamedView final : public PixelSource {
public:
    [[nodiscard]] std::int32_t colorAt(std::int32_t x, std::int32_t y) const override {
        return 0x800000 + y * 1000 + x;
    }
    // Half transparent, so a reader of opacity can tell the view from the image.
    [[nodiscard]] std::uint32_t colorWithAlphaAt(std::int32_t x, std::int32_t y) const override {
        return 0x80000000U | static_cast<std::uint32_t>(colorAt(x, y));
    }
};

// Image pixel (x, y) is blue x, green y.
QImage namedImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(0, y, x));
        }
    }
    return image;
}

std::int32_t imageColor(int x, int y) {
    return trimconv::viewColor(qRgb(0, y, x));
}

TEST(ViewModel, AnImageLargerThanTheViewScrollsAndFillsIt) {
    ViewModel view(QSize(41, 22), 4); // 10 x 5 whole cells
    const trimconv::ScrollSetup setup = view.install(namedImage(30, 5));
    EXPECT_EQ(view.ViewW(), 10);
    EXPECT_EQ(view.ViewH(), 5);
    EXPECT_EQ(setup.across, (trimconv::AxisSetup{20, true, 10, 41}));
    EXPECT_EQ(setup.down, (trimconv::AxisSetup{0, false, 5, 20}));
    EXPECT_EQ(view.clip().image.format(), QImage::Format_RGB32);
}

struct ReadCase {
    const char* rule;
    QPoint scroll; // image pixels
    QPoint point;  // view pixels
    bool fromView; // read from the view as shown
    QPoint pixel;  // otherwise this image pixel, or white when outside the image
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.rule;
}

class ConversionInputReads : public testing::TestWithParam<ReadCase> {};

TEST_P(ConversionInputReads, TheViewInsideItsClientAreaTheImageBeyond) {
    const ReadCase& c = GetParam();
    ViewModel model(QSize(40, 20), 4);
    (void)model.install(namedImage(30, 25));
    model.scrollTo(c.scroll);
    const NamedView view;
    const ConversionInput input = model.conversionInput(ConversionSettings{}, view);
    const std::int32_t expected =
        c.fromView ? view.colorAt(c.point.x(), c.point.y())
                   : (QRect(0, 0, 30, 25).contains(c.pixel) ? imageColor(c.pixel.x(), c.pixel.y()) : -1);
    EXPECT_EQ(input.pixels().colorAt(c.point.x(), c.point.y()), expected);
    // Opacity comes from the same place: the view's own, or the opaque image, or none outside it.
    const std::uint32_t withAlpha = c.fromView       ? view.colorWithAlphaAt(c.point.x(), c.point.y())
                                    : expected == -1 ? 0x00FFFFFFU
                                                     : 0xFF000000U | static_cast<std::uint32_t>(expected);
    EXPECT_EQ(input.pixels().colorWithAlphaAt(c.point.x(), c.point.y()), withAlpha);
}

INSTANTIATE_TEST_SUITE_P(Points, ConversionInputReads,
                         testing::Values(ReadCase{"inside", {0, 0}, {10, 6}, true, {}},
                                         ReadCase{"past the right edge", {0, 0}, {42, 6}, false, {10, 1}},
                                         ReadCase{"past the bottom edge scrolled", {5, 3}, {2, 21}, false, {5, 8}},
                                         ReadCase{"left of the view scrolled", {5, 3}, {-2, 2}, false, {4, 3}},
                                         ReadCase{"above the view scrolled", {5, 3}, {2, -6}, false, {5, 1}},
                                         ReadCase{"left of the image", {0, 0}, {-2, 2}, false, {-1, 0}},
                                         ReadCase{"past the image's right edge", {0, 0}, {122, 2}, false, {30, 0}}),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.rule; *p != '\0'; ++p) {
                                 name += *p == ' ' || *p == '\'' ? '_' : *p;
                             }
                             return name;
                         });

struct OutsideCase {
    const char* rule;
    QPoint scroll;
    Selection box; // view cells
    bool outside;
};

void PrintTo(const OutsideCase& c, std::ostream* out) {
    *out << c.rule;
}

class ConversionInputOutside : public testing::TestWithParam<OutsideCase> {};

TEST_P(ConversionInputOutside, OnlyABoxLeavingTheImageIsOutside) {
    const OutsideCase& c = GetParam();
    ViewModel model(QSize(40, 20), 4); // 10 x 5 cells over a 30 x 25 image
    (void)model.install(namedImage(30, 25));
    model.scrollTo(c.scroll);
    const NamedView view;
    EXPECT_EQ(model.conversionInput(ConversionSettings{}, view).reachesOutside(c.box), c.outside);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ConversionInputOutside,
    testing::Values(OutsideCase{"past_the_view_inside_the_image", {5, 5}, {-5, -5, 15, 12, 1}, false},
                    OutsideCase{"the_whole_image", {0, 0}, {0, 0, 30, 25, 1}, false},
                    OutsideCase{"left", {0, 0}, {-1, 0, 5, 5, 1}, true},
                    OutsideCase{"top", {3, 2}, {0, -3, 5, 5, 1}, true},
                    OutsideCase{"right", {20, 0}, {5, 0, 11, 5, 1}, true},
                    OutsideCase{"bottom", {0, 20}, {0, 0, 5, 6, 1}, true},
                    OutsideCase{"corners_in_either_order", {0, 0}, {31, 5, 0, 0, 1}, true}),
    [](const auto& info) { return std::string(info.param.rule); });

TEST(ConversionInput, NoImageIsAllOutside) {
    const ViewModel model(QSize(40, 20), 4);
    const NamedView view;
    EXPECT_TRUE(model.conversionInput(ConversionSettings{}, view).reachesOutside({0, 0, 1, 1, 1}));
}

} // namespace
