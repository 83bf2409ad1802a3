#include "byte_names.h"
#include "cli_run.h"
#include "temporary_files.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char* argv[]) {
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
