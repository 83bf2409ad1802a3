// Frame sources: whatever holds the frames, a run of them is the single conversions of their boxes
// in order, each under the source's label; a frame that cannot be had, or a stop, ends the run there.
#include "change.h"
#include "engine_fixtures.h"
#include "frame_source.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace trimconv {
namespace {

using namespace fixtures;

// Every cell a different grey, so a frame read from the wrong place or picture changes its text.
CellSource greys(std::int32_t seed) {
    return CellSource([seed](std::int32_t x, std::int32_t y) {
        const auto grey = static_cast<std::int32_t>((x * 37 + y * 91 + x * y * 13 + seed * 59) % 256);
        return grey | (grey << 8) | (grey << 16);
    });
}

// The frames of a file as the window and the command line see them: one picture a frame, the same
// box in each; frame `missing` does not decode.
class PicturesSource final : public BoxInFrames {
public:
    PicturesSource(std::int64_t frames, const CellBox& box, std::int64_t missing = -1, std::int64_t first = 0,
                   std::int64_t count = -1, bool labelled = true)
        : BoxInFrames(box, first, count < 0 ? frames : count, labelled), missing_(missing) {
        for (std::int64_t k = 0; k < frames; ++k) {
            pictures_.push_back(std::make_unique<CellSource>(greys(static_cast<std::int32_t>(k))));
        }
    }
    [[nodiscard]] const PixelSource& pictureOf(std::int64_t k) const { return *pictures_[static_cast<std::size_t>(k)]; }

    std::vector<std::int64_t> asked;

protected:
    const PixelSource* picture(std::int64_t fileFrame, int& delayMs) override {
        asked.push_back(fileFrame);
        delayMs = static_cast<int>(10 * fileFrame);
        return fileFrame == missing_ ? nullptr : pictures_[static_cast<std::size_t>(fileFrame)].get();
    }

private:
    std::vector<std::unique_ptr<CellSource>> pictures_;
    std::int64_t missing_;
};

std::string single(const CellBox& box, const std::string& label, const PixelSource& pixels, ConversionSettings s) {
    s.name = label;
    return convert(selectionOf(box), s, pixels);
}

TEST(FrameSources, OneBoxIsTheConversionOfItsBoxUnderThePlainLabel) {
    const CellSource picture = greys(0);
    const CellBox box{3, 2, 11, 9};
    OneBox source(picture, box);
    const ConversionSettings s = settings(1, 1, "Hero");
    KeptText text;
    NoProgress progress;
    EXPECT_EQ(changeFrames(source, s, progress, text), 1);
    EXPECT_EQ(text.text, single(box, "Hero", picture, s));
}

TEST(FrameSources, SheetFramesAreItsGridsBoxesInOrder) {
    const CellSource picture = greys(0);
    FrameLayout layout;
    ASSERT_EQ(layFrames({1, 1, 20, 9}, {6, 4, 1, 1, FrameOrder::Columns, 5}, layout), FrameFault::None);
    SheetFrames source(picture, layout, 100);
    const ConversionSettings s = settings(0, 1, "Walk");
    KeptText text;
    NoProgress progress;
    EXPECT_EQ(changeFrames(source, s, progress, text), 5);
    std::string expected;
    const std::vector<CellBox> boxes{{1, 1, 6, 4}, {1, 6, 6, 4}, {8, 1, 6, 4}, {8, 6, 6, 4}, {15, 1, 6, 4}};
    for (std::size_t k = 0; k < boxes.size(); ++k) {
        expected += single(boxes[k], "Walk_" + std::to_string(k), picture, s);
        EXPECT_EQ(source.frame(static_cast<std::int64_t>(k)).delayMs, 100);
    }
    EXPECT_EQ(text.text, expected);
}

TEST(FrameSources, PicturesOfAFileReadEachFrameFromItsOwnPicture) {
    const CellBox box{0, 0, 5, 10};
    PicturesSource source(3, box);
    const ConversionSettings s = settings(1, 0, "Anim");
    KeptText text;
    NoProgress progress;
    EXPECT_EQ(changeFrames(source, s, progress, text), 3);
    EXPECT_EQ(source.asked, (std::vector<std::int64_t>{0, 1, 2}));
    EXPECT_EQ(text.text, single(box, "Anim_0", source.pictureOf(0), s) + single(box, "Anim_1", source.pictureOf(1), s) +
                             single(box, "Anim_2", source.pictureOf(2), s));
    EXPECT_EQ(source.frame(2).delayMs, 20);
}

// One frame of a file asked for alone is a block under the plain label, read from that frame.
TEST(FrameSources, OneFrameOfAFileTakesThePlainLabel) {
    const CellBox box{1, 1, 3, 9};
    PicturesSource source(5, box, -1, 3, 1, false);
    const ConversionSettings s = settings(0, 1, "Still");
    KeptText text;
    NoProgress progress;
    EXPECT_EQ(changeFrames(source, s, progress, text), 1);
    EXPECT_EQ(source.asked, (std::vector<std::int64_t>{3}));
    EXPECT_EQ(text.text, single(box, "Still", source.pictureOf(3), s));
}

// Where a run ends early, the blocks before stay whole and none comes after.
struct EndCase {
    const char* rule;
    std::int64_t missing; // the frame that cannot be had, or -1
    std::int64_t stopAt;  // the frames done when the listener says stop, or -1
    std::int64_t converted;
};

class RunEndTest : public ::testing::TestWithParam<EndCase> {};

TEST_P(RunEndTest, KeepsTheBlocksBefore) {
    const EndCase& c = GetParam();
    const CellBox box{2, 0, 4, 3};
    PicturesSource source(5, box, c.missing);
    const ConversionSettings s = settings(0, 0, "F");
    KeptText text;
    NoProgress progress;
    std::vector<std::int64_t> told;
    const std::int64_t converted = changeFrames(source, s, progress, text, [&](std::int64_t done) {
        told.push_back(done);
        return done != c.stopAt;
    });
    EXPECT_EQ(converted, c.converted);
    std::string expected;
    std::vector<std::int64_t> expectedTold;
    for (std::int64_t k = 0; k < c.converted; ++k) {
        expected += single(box, "F_" + std::to_string(k), source.pictureOf(k), s);
        expectedTold.push_back(k + 1);
    }
    EXPECT_EQ(text.text, expected);
    EXPECT_EQ(told, expectedTold);
}

INSTANTIATE_TEST_SUITE_P(Ends, RunEndTest,
                         ::testing::Values(EndCase{"every frame", -1, -1, 5}, EndCase{"first frame missing", 0, -1, 0},
                                           EndCase{"a frame in the middle missing", 3, -1, 3},
                                           EndCase{"stopped after two", -1, 2, 2},
                                           EndCase{"stopped after the last", -1, 5, 5}),
                         [](const ::testing::TestParamInfo<EndCase>& info) {
                             std::string name;
                             for (const char* p = info.param.rule; *p != '\0'; ++p) {
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             }
                             return name;
                         });

// A sink that gathers blocks is handed each block alone: reading the whole text back for every
// block makes a run of thousands of frames cost the square of its length.
class CountingSink final : public ResultSink {
public:
    [[nodiscard]] std::string resultText() const override {
        ++reads;
        return text;
    }
    void setResultText(std::string value) override { text = std::move(value); }
    void showResult() override {}
    void appendResult(std::string block) override {
        blocks.push_back(block);
        text += block;
    }
    std::string text;
    std::vector<std::string> blocks;
    mutable int reads = 0;
};

TEST(FrameSources, ARunHandsEachBlockOverAloneWithoutReadingTheTextBack) {
    const CellSource picture = greys(0);
    FrameLayout layout;
    ASSERT_EQ(layFrames({0, 0, 8, 2}, {2, 2}, layout), FrameFault::None);
    SheetFrames source(picture, layout);
    CountingSink sink;
    sink.text = "before\r\n";
    NoProgress progress;
    const ConversionSettings s = settings(0, 0, "S");
    EXPECT_EQ(changeFrames(source, s, progress, sink), 4);
    EXPECT_EQ(sink.reads, 0);
    ASSERT_EQ(sink.blocks.size(), 4U);
    EXPECT_EQ(sink.blocks[1], single({2, 0, 2, 2}, "S_1", picture, s));
    EXPECT_EQ(sink.text, "before\r\n" + sink.blocks[0] + sink.blocks[1] + sink.blocks[2] + sink.blocks[3]);
}

// A window's text that takes blocks the plain way gets the block and its two line ends after it.
TEST(FrameSources, APlainSinkGetsTheTextAndTheBlockJoined) {
    const CellSource picture = greys(1);
    Recorder rec;
    rec.recordValues = false;
    rec.text = "kept\r\n\r\n";
    Selection sel = complete(0, 0, 3, 3);
    change(sel, settings(0, 0), picture, rec, rec);
    EXPECT_EQ(rec.text, "kept\r\n\r\n" + convert(complete(0, 0, 3, 3), settings(0, 0), picture));
    EXPECT_EQ(std::count(rec.log.begin(), rec.log.end(), "set text"), 1);
}

} // namespace
} // namespace trimconv
