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
    // `standardOutput` is where "-" and the names of standard output write, whatever it is.
    explicit OutputPlan(std::FILE* standardOutput = stdout) : standardOutput_(standardOutput) {}

    // An input: the job file, an image or the text to decode.
    void reads(FileRole role, const QString& path);
    // Standard input ("-"), by the file behind it (`trimconv-cli --jobs - < list.jobs`).
    void readsStream(FileRole role, std::FILE* in);
    // An output: --output, --depfile or --preview; "-" is standard output. An empty path writes nothing.
    void writes(FileRole role, const QString& path);

    // The first clash, if any.
    [[nodiscard]] std::optional<OutputClash> clash() const;

private:
    struct Entry {
        PlannedFile file;
        std::FILE* stream = nullptr;
    };
    // Whether writing `path` goes to standard output: "-", a name of it, or another name of the pipe,
    // FIFO or file it is. A terminal or device it shares with another output is written into by both,
    // as the shell's redirections would, so it does not count.
    [[nodiscard]] bool goesToStandardOutput(const QString& path) const;

    std::FILE* standardOutput_;
    std::vector<Entry> read_;
    std::vector<Entry> written_;
};

// Whether writing `target` would replace the regular file `other`: both names reach the same file
// (by device and inode, so links and other spellings count), or neither exists yet and both name
// the same place. A FIFO or device is written into, not replaced, so it never counts.
[[nodiscard]] bool replacesFile(const QString& target, const QString& other);

} // namespace trimconv
