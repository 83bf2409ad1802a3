/*
 * Writes each output so that nothing appears until commit. open() sorts the path into standard
 * output, something existing to write into, or a regular or missing file to replace. write() then
 * appends either to a temporary file beside the target (Replace) or to a Spool (Stream and Into).
 * commit() renames the temporary file over the target, or copies the spool into the stream or into
 * the opened name. Calls go open, any number of writes, then commit or discard, and the destructor
 * discards; commitAll orders the commits of a run.
 */
#include "output_file.h"

#include "byte_names.h"
#include "temporary_files.h"

#include <QDir>
#include <QIODevice>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>
#include <utility>

namespace trimconv {

namespace {

// The piece size used when a spool held in a file is read back.
constexpr std::size_t kCopyChunkBytes = 1024 * 1024;

// Returns 0, or the errno of the failed write.
int writeAll(int fd, std::string_view bytes) {
    // Loops because write may take fewer bytes than asked; EINTR retries, and a write of zero
    // bytes is reported as EIO so the loop cannot spin.
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

unsigned newFilePermissions() {
    // The umask can only be read by setting it, so it is set to 0 and put back at once; with umask
    // 022 the result is 0666 & ~022 = 0644, as a shell's `>` would make.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666U & ~static_cast<unsigned>(mask);
}

} // namespace

Spool::~Spool() {
    if (file_ != nullptr) {
        std::fclose(file_);
    }
}

int Spool::append(std::string_view bytes) {
    // The first append that would pass memoryBytes_ moves what memory holds into a tmpfile: with a
    // 64 MiB limit, 60 MiB held and 8 MiB more, the total of 68 MiB passes, so both go to the
    // file.
    if (file_ == nullptr && memory_.size() + bytes.size() > memoryBytes_) {
        file_ = std::tmpfile();
        if (file_ == nullptr) {
            return errno != 0 ? errno : EIO;
        }
        const int error = writeAll(fileno(file_), memory_);
        // The string is emptied even when the copy failed, so its memory is released either way.
        memory_ = std::string();
        if (error != 0) {
            return error;
        }
    }
    if (file_ == nullptr) {
        memory_.append(bytes);
    } else if (const int error = writeAll(fileno(file_), bytes); error != 0) {
        return error;
    }
    // A failed write returns before this, so size_ counts only bytes that were taken.
    size_ += static_cast<std::int64_t>(bytes.size());
    return 0;
}

int Spool::read(std::int64_t offset, std::int64_t length, const std::function<bool(std::string_view)>& take) const {
    // In memory the range is handed over in one piece and take's answer is not needed; `offset`
    // must not pass size().
    if (file_ == nullptr) {
        take(std::string_view(memory_).substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(length)));
        return 0;
    }
    std::string chunk(kCopyChunkBytes, '\0');
    while (length > 0) {
        const auto wanted = static_cast<std::size_t>(std::min<std::int64_t>(length, kCopyChunkBytes));
        // pread reads at an explicit offset, so the descriptor's own position is left alone.
        const ssize_t got = ::pread(fileno(file_), chunk.data(), wanted, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        // End of file before `length` is reached counts as EIO.
        if (got <= 0) {
            return got < 0 ? errno : EIO;
        }
        // A false answer from `take` ends the copy with 0; the caller keeps its own error.
        if (!take(std::string_view(chunk.data(), static_cast<std::size_t>(got)))) {
            return 0;
        }
        offset += got;
        length -= got;
    }
    return 0;
}

std::string missingTarget(std::string name, int& error) {
    // Follows at most 40 links, then reports ELOOP. A relative link is read from the folder of the
    // name that holds it, so "out/a" pointing to "b" becomes "out/b", while "/tmp/c" is taken as
    // is. A readlink failure (no link, or nothing there) ends the chain at that name.
    for (int hop = 0; hop < 40; ++hop) {
        char link[PATH_MAX];
        const ssize_t length = ::readlink(name.c_str(), link, sizeof link);
        if (length < 0) {
            return name;
        }
        const std::string to(link, static_cast<std::size_t>(length));
        const std::size_t slash = name.rfind('/');
        name = (!to.empty() && to.front() == '/') || slash == std::string::npos ? to : name.substr(0, slash + 1) + to;
    }
    error = ELOOP;
    return name;
}

bool namesStandardOutput(const QString& path) {
    // Only "-" is compared as given; the other names are cleaned first, so "/dev//stdout" or
    // "/dev/./stdout" match too.
    const QString clean = QDir::cleanPath(path);
    return path == QLatin1String("-") || clean == QLatin1String("/dev/stdout") || clean == QLatin1String("/dev/fd/1") ||
           clean == QLatin1String("/proc/self/fd/1");
}

OutputFile::OutputFile(QString path, std::FILE* stream) : path_(std::move(path)), stream_(stream) {}

OutputFile::~OutputFile() {
    discard();
}

WriteError OutputFile::failure(int errorNumber) const {
    // Standard output is named as such, whatever name reached it.
    return WriteError{mode_ == Mode::Stream ? QString() : path_, errorNumber};
}

std::optional<WriteError> OutputFile::open() {
    // An empty path or standard output needs no file: the bytes are spooled and written to
    // `stream_` at commit.
    if (path_.isEmpty() || namesStandardOutput(path_)) {
        mode_ = Mode::Stream;
        return std::nullopt;
    }
    const QByteArray name = bytesOfName(path_);
    // Replace is assumed; an existing name that is not a regular file turns it to Into.
    mode_ = Mode::Replace;
    struct stat info {};
    if (::stat(name.constData(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            mode_ = Mode::Into;
            return failure(EISDIR);
        }
        // A FIFO, terminal or device is spooled and written into where it stands at commit.
        if (!S_ISREG(info.st_mode)) {
            mode_ = Mode::Into;
            return std::nullopt;
        }
        // A link is followed: its target is replaced and the link stays, as with `>`.
        char resolved[PATH_MAX];
        // realpath resolves the whole chain of links, so the rename lands on the real file; the
        // old file's permission bits, including setuid and sticky, are carried over.
        if (::realpath(name.constData(), resolved) == nullptr) {
            return failure(errno);
        }
        target_ = resolved;
        permissions_ = info.st_mode & 07777U;
    } else if (errno == ENOENT) {
        // A link to nothing makes its target, as `>` does, and stays a link.
        int error = 0;
        target_ = missingTarget(name.toStdString(), error);
        if (error != 0) {
            return failure(error);
        }
        // A new file gets 0666 less the umask, applied by fchmod at commit.
        permissions_ = newFilePermissions();
    } else {
        // A loop of links, a folder that is a file, no permission: refused as `>` refuses it.
        return failure(errno);
    }
    // folder_ keeps its trailing slash so names can be joined to it: "/a/b.txt" gives "/a/" and
    // "b.txt", while "b.txt" gives "" and "b.txt".
    const std::size_t slash = target_.rfind('/');
    folder_ = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    base_ = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // Unnamed until it is complete, so nothing is left behind whatever ends the run; where the
    // system offers no unnamed files (or no /proc to link them by), a hidden name beside the target.
    if (::access("/proc/self/fd", X_OK) == 0) {
        fd_ = ::open(folder_.empty() ? "." : folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    }
    // When O_TMPFILE is refused (fd_ stays negative), a named file is made instead.
    if (fd_ >= 0) {
        return std::nullopt;
    }
    // mkostemp fills in the X's, for example "/a/.b.txt.k3Zq9P", and the name is registered so it
    // can be removed if the run is cut short.
    std::string pattern = folder_ + "." + base_ + ".XXXXXX";
    fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd_ < 0) {
        return failure(errno);
    }
    nameTemporary(pattern);
    return std::nullopt;
}

void OutputFile::nameTemporary(const std::string& name) {
    tempName_ = name;
    tempSlot_ = registerTemporary(name);
}

void OutputFile::dropTemporaryName() {
    forgetTemporary(tempSlot_);
    tempSlot_ = -1;
    tempName_.clear();
}

void OutputFile::write(std::string_view bytes) {
    // Once a write has failed or the output is finished, further bytes are dropped, so commit
    // reports the first errno.
    if (error_ != 0 || done_) {
        return;
    }
    error_ = mode_ == Mode::Replace ? writeAll(fd_, bytes) : spool_.append(bytes);
}

std::optional<WriteError> OutputFile::commit() {
    // A kept write error is reported without any attempt to commit, and everything written is
    // dropped.
    if (error_ != 0) {
        const WriteError reason = failure(error_);
        discard();
        return reason;
    }
    const std::optional<WriteError> reason = mode_ == Mode::Replace ? commitReplace() : commitInto();
    if (reason) {
        discard();
    }
    // done_ is set either way; after a success, the destructor's discard finds no descriptor and
    // no temporary name, so the committed output stays.
    done_ = true;
    return reason;
}

std::optional<WriteError> OutputFile::commitReplace() {
    // Permissions are set before the file becomes visible under the target's name.
    if (::fchmod(fd_, static_cast<mode_t>(permissions_)) != 0) {
        return failure(errno);
    }
    if (tempName_.empty()) {
        // The unnamed file gets a hidden name beside the target for as long as the rename takes: a
        // link cannot replace a file, a rename can.
        const std::string proc = "/proc/self/fd/" + std::to_string(fd_);
        // Tries ".b.txt.<pid>-0", then "-1" and so on while the name exists, up to attempt 100;
        // any other errno ends the commit.
        for (unsigned attempt = 0;; ++attempt) {
            const std::string name =
                folder_ + "." + base_ + "." + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
                nameTemporary(name);
                break;
            }
            if (errno != EEXIST || attempt == 100) {
                return failure(errno);
            }
        }
    }
    // The file is closed before the rename, so a failing close still leaves the old file in place.
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) {
        return failure(errno);
    }
    // rename replaces the target in one step; readers see the old file or the new one, never a
    // mix.
    if (::rename(tempName_.c_str(), target_.c_str()) != 0) {
        return failure(errno);
    }
    // After the rename the name belongs to the target, so it must no longer be removed on discard
    // or on a signal.
    dropTemporaryName();
    return std::nullopt;
}

std::optional<WriteError> OutputFile::commitInto() {
    int error = 0;
    // errno is cleared before each fwrite because a short write need not set it; a failed write is
    // reported before a failed read of the spool.
    if (mode_ == Mode::Stream) {
        const int readError = spool_.read(0, spool_.size(), [this, &error](std::string_view piece) {
            errno = 0;
            if (std::fwrite(piece.data(), 1, piece.size(), stream_) != piece.size()) {
                error = errno != 0 ? errno : EIO;
                return false;
            }
            return true;
        });
        if (error == 0) {
            error = readError;
        }
        errno = 0;
        // Flushing here makes a failure of the buffered bytes part of this commit.
        if (error == 0 && (std::fflush(stream_) != 0 || std::ferror(stream_) != 0)) {
            error = errno != 0 ? errno : EIO;
        }
        return error == 0 ? std::nullopt : std::optional(failure(error));
    }
    // Opens without O_CREAT or O_TRUNC, so the FIFO or device is written where it stands; O_NOCTTY
    // keeps a terminal from becoming the controlling one.
    const int fd = ::open(bytesOfName(path_).constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return failure(errno);
    }
    const int readError = spool_.read(0, spool_.size(), [fd, &error](std::string_view piece) {
        error = writeAll(fd, piece);
        return error == 0;
    });
    if (error == 0) {
        error = readError;
    }
    // A close error is reported only when nothing failed earlier.
    if (::close(fd) != 0 && error == 0) {
        error = errno;
    }
    return error == 0 ? std::nullopt : std::optional(failure(error));
}

void OutputFile::discard() {
    // A second call finds nothing left to close or remove.
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!tempName_.empty()) {
        ::unlink(tempName_.c_str());
        dropTemporaryName();
    }
    done_ = true;
}

std::optional<WriteError> commitAll(const std::vector<OutputFile*>& outputs) {
    std::vector<OutputFile*> ordered;
    // Two passes put every output that writes into something first and every replacing output
    // after, keeping the given order within each group.
    for (const bool into : {true, false}) {
        for (OutputFile* output : outputs) {
            if (output->writesInto() == into) {
                ordered.push_back(output);
            }
        }
    }
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        const std::optional<WriteError> reason = ordered[i]->commit();
        if (reason) {
            // Outputs committed before the failure stay; only those not yet committed are
            // discarded.
            for (std::size_t rest = i + 1; rest < ordered.size(); ++rest) {
                ordered[rest]->discard();
            }
            return reason;
        }
    }
    return std::nullopt;
}

} // namespace trimconv
