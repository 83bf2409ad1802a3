// The blocks of a run in job order, whatever order the images are decoded in: each block goes out as
// soon as every block before it has, and one that comes early waits, in memory or on disk.
#include "block_order.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace trimconv {
namespace {

// Blocks of different lengths, so a block read back from the wrong place shows.
std::string block(std::size_t index) {
    return "block " + std::to_string(index) + std::string(index * 3, '.') + "\r\n";
}

struct OrderCase {
    const char* rule;
    std::vector<std::size_t> made;    // the order the blocks are made in
    std::vector<std::size_t> written; // how many blocks are out after each is made
};

TEST(BlockOrder, WritesEachBlockOnceEveryBlockBeforeItIsOut) {
    const OrderCase cases[] = {
        {"blocks made in job order go straight out", {0, 1, 2, 3}, {1, 2, 3, 4}},
        {"a block made early waits for the one before it", {1, 0, 2}, {0, 2, 3}},
        {"all made in reverse wait for the first", {3, 2, 1, 0}, {0, 0, 0, 4}},
        {"an image used by the first and the last job", {0, 3, 1, 2}, {1, 1, 2, 4}},
        {"two images taking turns", {0, 2, 4, 1, 3, 5}, {1, 1, 1, 3, 5, 6}},
        {"a gap filled late lets out all that waited behind it", {0, 2, 3, 4, 1}, {1, 1, 1, 1, 5}},
        {"one block", {0}, {1}},
    };
    // 64 MiB keeps every waiting block in memory; 0 puts each on disk at once.
    for (const std::size_t memory : {kSpoolMemoryBytes, std::size_t{0}}) {
        for (const OrderCase& c : cases) {
            SCOPED_TRACE(std::string(c.rule) + (memory == 0 ? ", spooled on disk" : ", spooled in memory"));
            std::string text;
            BlockOrder order([&text](std::string_view piece) { text.append(piece); }, memory);
            for (std::size_t step = 0; step < c.made.size(); ++step) {
                order.add(c.made[step], block(c.made[step]));
                std::string expected;
                for (std::size_t i = 0; i < c.written[step]; ++i) {
                    expected += block(i);
                }
                EXPECT_EQ(text, expected) << "after block " << c.made[step];
                EXPECT_EQ(order.waiting(), step + 1 - c.written[step]);
            }
            EXPECT_EQ(order.error(), 0);
        }
    }
}

// A conversion of several frames hands its block over a frame at a time: the parts go out at once
// when every block before it is out, or wait together, in order, and leave with the last part.
TEST(BlockOrder, PartsOfABlockGoOutTogetherInOrder) {
    for (const std::size_t memory : {kSpoolMemoryBytes, std::size_t{0}}) {
        SCOPED_TRACE(memory == 0 ? "spooled on disk" : "spooled in memory");
        std::string text;
        BlockOrder order([&text](std::string_view piece) { text.append(piece); }, memory);
        // Block 1 in three parts while block 0 is still to come, then block 2 in two parts after it.
        order.add(1, "1a.", false);
        order.add(1, "1bb.", false);
        order.add(1, "1ccc\r\n", true);
        EXPECT_EQ(text, "");
        EXPECT_EQ(order.waiting(), 1U);
        order.add(0, block(0));
        EXPECT_EQ(text, block(0) + "1a.1bb.1ccc\r\n");
        order.add(2, "2a.", false);
        EXPECT_EQ(text, block(0) + "1a.1bb.1ccc\r\n2a.");
        order.add(2, "2b\r\n", true);
        order.add(3, block(3));
        EXPECT_EQ(text, block(0) + "1a.1bb.1ccc\r\n2a.2b\r\n" + block(3));
        EXPECT_EQ(order.waiting(), 0U);
        EXPECT_EQ(order.error(), 0);
    }
}

} // namespace
} // namespace trimconv
