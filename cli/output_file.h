#pragma once
// The one writer of every file the command line writes: text, dependency files and PNG pictures,
// named files and standard output alike.

#include "cli_failure.h"

#include <QIODevice>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trimconv {

// Output up to this size stays in memory until it is committed.
inline constexpr std::size_t kSpoolMemoryBytes = 64 * 1024 * 1024;

// Bytes kept for later: in memory up to `memoryBytes`, then in an unnamed temporary file, so a
// large output costs disk rather than memory.
class Spool {
public:
    explicit Spool(std::size_t memoryBytes = kSpoolMemoryBytes) : memoryBytes_(memoryBytes) {}
    ~Spool();
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    // Returns the errno of a failed write to the temporary file, or 0.
    [[nodiscard]] int append(std::string_view bytes);
    [[nodiscard]] std::int64_t size() const { return size_; }
    // Hands `length` bytes from `offset` to `take` in pieces; returns the errno of a failed read,
    // or 0. Stops early when `take` returns false.
    [[nodiscard]] int read(std::int64_t offset, std::int64_t length,
                           const std::function<bool(std::string_view)>& take) const;

private:
    std::size_t memoryBytes_;
    std::string memory_;
    std::FILE* file_ = nullptr;
    std::int64_t size_ = 0;
};

// The file a write to `name` makes when stat() finds nothing there: the name at the end of its
// chain of links (a name that is no link is itself). `error` is ELOOP when the chain is too long.
[[nodiscard]] std::string missingTarget(std::string name, int& error);

// Whether `path` names the standard output the program was given (/dev/stdout, /dev/fd/1,
// /proc/self/fd/1): it is written into where it stands, as a shell's `>>` or `>` left it.
[[nodiscard]] bool namesStandardOutput(const QString& path);

// One output of a run. A regular file, or a name that does not exist yet, is written to a
// temporary file beside it (unnamed where the system allows) and renamed into place on commit, so
// a failed run leaves neither a half-written file nor a changed old one; a link is followed and
// stays a link, and a link to nothing makes its target. Anything else that exists (a FIFO, a
// terminal, a device) is written into on commit, as a shell's `>` would, and never replaced by a
// regular file; standard output is written into at its offset. Nothing is visible before commit.
class OutputFile {
public:
    // `path` empty or naming standard output: `stream`, the standard output.
    OutputFile(QString path, std::FILE* stream);
    ~OutputFile(); // an output that was not committed leaves no trace
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Finds what the name is and makes the temporary file; returns why it cannot be written.
    [[nodiscard]] std::optional<WriteError> open();
    // Appends; a failure is kept and reported by commit().
    void write(std::string_view bytes);
    // Whether commit() writes into something that stays (a device, a FIFO, a stream): such a
    // commit can still fail, so it goes before the renames, which do not.
    [[nodiscard]] bool writesInto() const { return mode_ != Mode::Replace; }
    // Makes the output visible; returns why it failed.
    [[nodiscard]] std::optional<WriteError> commit();
    // Drops what was written.
    void discard();

    [[nodiscard]] const QString& path() const { return path_; }

private:
    enum class Mode { Stream, Into, Replace };
    [[nodiscard]] WriteError failure(int errorNumber) const;
    [[nodiscard]] std::optional<WriteError> commitInto();
    [[nodiscard]] std::optional<WriteError> commitReplace();
    void nameTemporary(const std::string& name);
    void dropTemporaryName();

    QString path_;
    std::FILE* stream_;
    Mode mode_ = Mode::Stream;
    Spool spool_;          // Stream and Into
    int fd_ = -1;          // Replace: the temporary file
    std::string tempName_; // Replace: its name while it has one
    int tempSlot_ = -1;    // its registration for removal on a signal
    std::string folder_;   // Replace: the target's folder ("" or ending in '/') and name
    std::string base_;
    std::string target_; // Replace: where the rename goes (a link's target)
    unsigned permissions_ = 0;
    int error_ = 0; // the first failed write
    bool done_ = false;
};

// Commits every output, or none where that can still be helped: those written into go first, and
// when one fails the rest are dropped. Returns the first failure.
[[nodiscard]] std::optional<WriteError> commitAll(const std::vector<OutputFile*>& outputs);

// An output as a device an encoder writes into, so a large picture's file is never held whole. A
// failed write is for the output's commit() to report.
class OutputDevice final : public QIODevice {
public:
    explicit OutputDevice(OutputFile& file) : file_(file) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char* /*data*/, qint64 /*maxSize*/) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        file_.write(std::string_view(data, static_cast<std::size_t>(size)));
        return size;
    }

private:
    OutputFile& file_;
};

} // namespace trimconv
