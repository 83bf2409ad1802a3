#include "byte_names.h"
#include "cli_run.h"
#include "temporary_files.h"

#include <QCoreApplication>
#include <QStringList>

#include <malloc.h>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Large blocks come from the heap and are kept for reuse once freed: each frame of a file needs
    // the same few pictures of up to 64 MB, which mapped afresh every time would be faulted in page by
    // page, a third of a run at the pixel bound on a virtual machine.
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    trimconv::handleSignals();
    // Core only: decoding needs no display server.
    const QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trimconv-cli"));
    // The arguments as given: names and labels are bytes, which Qt would read as UTF-8 only.
    QStringList args;
    for (int i = 0; i < argc; ++i) {
        args << trimconv::nameFromBytes(QByteArray(argv[i]));
    }
    return trimconv::runCli(args, stdout, stderr);
}
