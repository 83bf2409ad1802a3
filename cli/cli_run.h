#pragma once

#include <QStringList>

#include <cstdio>

namespace trimconv {

// The streams a run reads and writes: standard input ("-"), the text or PNG when no file is named,
// and the messages.
struct CliStreams {
    std::FILE* in;
    std::FILE* out;
    std::FILE* err;
};

// Runs trimconv-cli; returns the exit status.
[[nodiscard]] int runCli(const QStringList& args, const CliStreams& streams);

// The same with the process's standard input.
[[nodiscard]] int runCli(const QStringList& args, std::FILE* out, std::FILE* err);

} // namespace trimconv
