// Runs the built trimconv-cli as a separate process, with no display.
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

struct CliProcessSetup {
    QString stdoutFile; // empty: standard output is captured
    QString workingDir; // empty: the test's own
    QByteArray input;   // standard input
};

inline Outcome runCli(const QStringList& args, const CliProcessSetup& setup) {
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
    process.start(QStringLiteral(TRIMCONV_CLI_PATH), args);
    process.write(setup.input);
    process.closeWriteChannel();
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

inline Outcome runCli(const QStringList& args, const QString& stdoutFile = QString()) {
    return runCli(args, CliProcessSetup{stdoutFile, QString(), QByteArray()});
}
