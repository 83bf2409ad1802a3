#pragma once
// Every file a run will write, checked against every file it reads and against each other before
// anything runs: a run that replaced its own input would destroy it, and two outputs on one file
// would leave only the second.

#include <QString>

#include <cstdio>
#include <vector>

namespace trimconv {

class OutputPlan {
public:
    // `role` names the input in the message: "the image 'a.bmp'".
    void reads(const QString& role, const QString& path);
    // Standard input, by the file behind it (`trimconv-cli --jobs - < list.jobs`).
    void readsStream(const QString& role, std::FILE* in);
    // `option` names the output: "--output". An empty path (standard output) writes no file.
    void writes(const QString& option, const QString& path);

    // The usage error for the first clash, or an empty string.
    [[nodiscard]] QString clash() const;

private:
    struct Entry {
        QString role;
        QString path;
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
