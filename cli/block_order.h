#pragma once
// The blocks of a run in job order while images are decoded in order of first use.

#include "output_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace trimconv {

// Hands the blocks on in job order: a block that comes early waits in a spool (on disk when large)
// until those before it are out. Only the block being made is held in memory.
class BlockOrder {
public:
    using Write = std::function<void(std::string_view)>;
    explicit BlockOrder(Write write, std::size_t spoolMemoryBytes = kSpoolMemoryBytes);

    // Block `index` (from 0, each once) is made; or, with `complete` false, a part of it, more to come
    // (the frames of one conversion). The parts of one block come one after another.
    void add(std::size_t index, std::string block, bool complete = true);
    // The errno of a failed spool write or read, or 0.
    [[nodiscard]] int error() const { return error_; }
    // How many blocks wait for one before them.
    [[nodiscard]] std::size_t waiting() const { return early_.size(); }

private:
    Write write_;
    std::size_t next_ = 0;
    Spool waiting_;
    std::map<std::size_t, std::pair<std::int64_t, std::int64_t>> early_; // offset and length
    int error_ = 0;
};

} // namespace trimconv
