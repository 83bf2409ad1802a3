#pragma once
// Every file a run will write, checked against every file it reads and against each other before
// anything runs: a run that replaced its own input would destroy it, and two outputs on one file
// would leave only the second.

#include "cli_failure.h"

#include <QString>

#include <cstdio>
#include <optional>
#include <vector>

namespace trimconv {

class OutputPlan {
public:
    // An input: the job file, an image or the text to decode.
    void reads(FileRole role, const QString& path);
    // Standard input ("-"), by the file behind it (`trimconv-cli --jobs - < list.jobs`).
    void readsStream(FileRole role, std::FILE* in);
    // An output: --output, --depfile or --preview. An empty path (standard output) writes no file.
    void writes(FileRole role, const QString& path);

    // The first clash, if any.
    [[nodiscard]] std::optional<OutputClash> clash() const;

private:
    struct Entry {
        PlannedFile file;
        std::FILE* stream = nullptr;
    };
    std::vector<Entry> read_;
    std::vector<Entry> written_;
};

// Whether writing `target` would replace the regular file `other`: both names reach the same file
// (by device and inode, so links and other spellings count), or neither exists yet and both name
// the same place. A FIFO or device is written into, not replaced, so it never counts.
[[nodiscard]] bool replacesFile(const QString& target, const QString& other);

} // namespace trimconv
