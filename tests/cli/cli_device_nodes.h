// Device nodes of the test's own, made in its scratch folder: a writer under test never touches the
// machine's /dev/full or /dev/null.
#pragma once

#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace clitest {

// A character device like /dev/null (1, 3) or /dev/full (1, 7) at `path`; false where the system
// allows no such node.
inline bool makeCharacterDevice(const QString& path, unsigned minor) {
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0;
}
inline constexpr unsigned kNullMinor = 3;
inline constexpr unsigned kFullMinor = 7;

inline mode_t fileType(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & S_IFMT) : 0;
}

} // namespace clitest
