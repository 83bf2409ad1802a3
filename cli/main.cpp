#include "cli_run.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Core only: decoding needs no display server.
    const QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("trimconv-cli"));
    return trimconv::runCli(QCoreApplication::arguments(), stdout, stderr);
}
