// Runs trimconv-cli in this process through runCli, with the same setup and outcome as a separate
// process: tables that check only options and output need not start a program for every case.
// With TRIMCONV_CLI_UNDER_TEST set to a program, the same tables run that program instead.
#pragma once

#include "cli_process_runner.h"
#include "cli_run.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace clitest {

// Everything written to `stream` since it was opened.
inline QByteArray contents(std::FILE* stream) {
    std::fflush(stream);
    std::rewind(stream);
    QByteArray bytes;
    char buffer[65536];
    for (std::size_t got = 0; (got = std::fread(buffer, 1, sizeof buffer, stream)) > 0;) {
        bytes.append(buffer, static_cast<qsizetype>(got));
    }
    return bytes;
}

} // namespace clitest

inline Outcome runCli(const QStringList& args, const CliProcessSetup& setup) {
    if (const char* program = std::getenv("TRIMCONV_CLI_UNDER_TEST"); program != nullptr && *program != '\0') {
        return runProgram(QString::fromLocal8Bit(program), args, setup);
    }
    std::FILE* in =
        setup.inputFile.isEmpty() ? std::tmpfile() : std::fopen(QFile::encodeName(setup.inputFile).constData(), "rb");
    std::FILE* out =
        setup.stdoutFile.isEmpty() ? std::tmpfile() : std::fopen(QFile::encodeName(setup.stdoutFile).constData(), "wb");
    std::FILE* err = std::tmpfile();
    Outcome run;
    if (in == nullptr || out == nullptr || err == nullptr) {
        ADD_FAILURE() << "cannot make the streams of an in-process run";
        return run;
    }
    if (setup.inputFile.isEmpty()) {
        std::fwrite(setup.input.constData(), 1, static_cast<std::size_t>(setup.input.size()), in);
        std::rewind(in);
    }
    const QString before = QDir::currentPath();
    if (!setup.workingDir.isEmpty()) {
        QDir::setCurrent(setup.workingDir);
    }
    run.exitCode =
        trimconv::runCli(QStringList{QStringLiteral("trimconv-cli")} + args, trimconv::CliStreams{in, out, err});
    QDir::setCurrent(before);
    if (setup.stdoutFile.isEmpty()) {
        run.out = clitest::contents(out);
    }
    run.err = clitest::contents(err);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return run;
}

inline Outcome runCli(const QStringList& args, const QString& stdoutFile = QString()) {
    return runCli(args, CliProcessSetup{stdoutFile, QString(), QByteArray(), QString()});
}
