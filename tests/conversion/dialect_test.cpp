#include "data_decoder.h"
#include "dialect.h"
#include "engine_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace trimconv {
namespace {

using fixtures::complete;
using fixtures::convert;
using fixtures::faultSeen;

// Every dialect's text reads back as that dialect, in both colour modes, with the levels the device
// shows; a size its header cannot hold is said to wrap rather than read wrongly.
TEST(Dialects, EveryDialectReadsBackAsItself) {
    const fixtures::CellSource view = fixtures::surface(400, 20, [](std::int32_t x, std::int32_t y) {
        return static_cast<std::int32_t>((x * 37 + y * 91) % 256) * 0x010101;
    });
    struct Box {
        const char* what;
        std::int16_t width;
        std::int16_t height;
    };
    for (const Dialect& dialect : kDialects) {
        for (const std::int16_t mode : {0, 1}) {
            for (const Box& box : {Box{"one cell", 1, 1}, Box{"a partial band", 17, 9}, Box{"past 256 wide", 300, 3}}) {
                SCOPED_TRACE(std::string(dialect.name) + ", mode " + std::to_string(mode) + ", " + box.what);
                const ConversionSettings s = fixtures::settings(engineValue(dialect.target), mode, "Spr");
                const Selection sel =
                    complete(2, 3, static_cast<std::int16_t>(2 + box.width), static_cast<std::int16_t>(3 + box.height));
                const DecodedBlock decoded = decodeBlock(convert(sel, s, view), std::nullopt);
                if (headerWraps(dialect, box.width, box.height)) {
                    ASSERT_TRUE(decoded.fault) << "a wrapped size read back";
                    EXPECT_EQ(decoded.fault->kind, DecodeErrorKind::SizeWrapped);
                    continue;
                }
                ASSERT_TRUE(decoded.block) << faultSeen(decoded.fault);
                EXPECT_EQ(decoded.block->Target, engineValue(dialect.target));
                EXPECT_EQ(decoded.block->ColorMode, mode);
                EXPECT_EQ(decoded.block->image.levels, deviceLevels(sel, s, view).levels);
            }
        }
    }
}

// A reader tells the dialects apart by their words, names and directives, so none may be shared.
TEST(Dialects, NoTwoDialectsShareAWord) {
    std::set<std::string> words;
    std::set<std::string> names;
    std::set<std::string> directives;
    for (const Dialect& dialect : kDialects) {
        EXPECT_TRUE(words.insert(dialect.word).second) << dialect.word;
        EXPECT_TRUE(names.insert(dialect.name).second) << dialect.name;
        EXPECT_TRUE(directives.insert(dialect.directive).second) << dialect.directive;
    }
}

// A data line of one dialect inside another's block names both: the block's and the line's.
TEST(Dialects, ALineOfAnotherDialectNamesWhoseItIs) {
    const fixtures::CellSource black = fixtures::surface(8, 8, [](std::int32_t, std::int32_t) { return 0; });
    for (const Dialect& block : kDialects) {
        for (const Dialect& line : kDialects) {
            if (&block == &line) {
                continue;
            }
            SCOPED_TRACE(std::string(line.name) + " line in a " + block.name + " block");
            const std::string text =
                convert(complete(0, 0, 2, 2), fixtures::settings(engineValue(block.target), 0), black) + "\t" +
                line.directive + "\t" + line.hexPrefix + (line.leadingZero ? "0" : "") + "00" + line.hexSuffix + "\r\n";
            const DecodedData decoded = decodeData(text);
            ASSERT_TRUE(decoded.fault);
            EXPECT_EQ(decoded.fault->kind, DecodeErrorKind::OtherTargetLine);
            EXPECT_EQ(decoded.fault->target, block.target);
            EXPECT_EQ(decoded.fault->lineTarget, line.target);
        }
    }
}

} // namespace
} // namespace trimconv
