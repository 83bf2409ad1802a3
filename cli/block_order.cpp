/*
 * Passes blocks to the writer in index order: block next_ goes straight out; any other is spooled,
 * keyed by its offset and length, until its turn.
 */
#include "block_order.h"

namespace trimconv {

BlockOrder::BlockOrder(Write write, std::size_t spoolMemoryBytes)
    : write_(std::move(write)), waiting_(spoolMemoryBytes) {}

void BlockOrder::add(std::size_t index, std::string block, bool complete) {
    if (index != next_) {
        const std::int64_t offset = waiting_.size();
        // Once a spool operation has failed, later blocks are not appended at all; only the first
        // error is kept.
        error_ = error_ != 0 ? error_ : waiting_.append(block);
        // A further part follows the one before in the spool.
        const auto [found, fresh] = early_.try_emplace(index, offset, 0);
        found->second.second += static_cast<std::int64_t>(block.size());
        (void)fresh;
        return;
    }
    write_(block);
    block = std::string();
    if (!complete) {
        return;
    }
    ++next_;
    // One finished block can release a chain of waiting ones, each read back from the spool in
    // turn.
    for (auto found = early_.find(next_); found != early_.end(); found = early_.find(next_)) {
        const int error = waiting_.read(found->second.first, found->second.second, [this](std::string_view piece) {
            write_(piece);
            return true;
        });
        error_ = error_ != 0 ? error_ : error;
        early_.erase(found);
        ++next_;
    }
}

} // namespace trimconv
