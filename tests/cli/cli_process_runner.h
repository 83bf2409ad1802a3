// Runs the built trimconv-cli as a separate process, with no display; and the scratch folder the
// command-line tests share.
#pragma once

#include "test_files.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

struct CliProcessSetup {
    QString stdoutFile; // empty: standard output is captured
    QString workingDir; // empty: the test's own
    QByteArray input;   // standard input
    QString inputFile;  // standard input from this file instead
};

// Runs `program` with `args`.
inline Outcome runProgram(const QString& program, const QStringList& args, const CliProcessSetup& setup) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Decoding must not need a display server.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    if (!setup.stdoutFile.isEmpty()) {
        process.setStandardOutputFile(setup.stdoutFile);
    }
    if (!setup.workingDir.isEmpty()) {
        process.setWorkingDirectory(setup.workingDir);
    }
    if (!setup.inputFile.isEmpty()) {
        process.setStandardInputFile(setup.inputFile);
    }
    process.start(program, args);
    if (setup.inputFile.isEmpty()) {
        process.write(setup.input);
        process.closeWriteChannel();
    }
    Outcome run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "trimconv-cli crashed or did not finish: " << args.join(QLatin1Char(' ')).toStdString();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

#ifdef TRIMCONV_CLI_PATH
inline Outcome runCli(const QStringList& args, const CliProcessSetup& setup) {
    return runProgram(QStringLiteral(TRIMCONV_CLI_PATH), args, setup);
}

inline Outcome runCli(const QStringList& args, const QString& stdoutFile = QString()) {
    return runCli(args, CliProcessSetup{stdoutFile, QString(), QByteArray(), QString()});
}
#endif

// A scratch folder for the files a run reads and writes.
class CliFiles : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(testsupport::writeFile(path, bytes)) << path.toStdString();
        return path;
    }
    QStringList entries() const {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
};
