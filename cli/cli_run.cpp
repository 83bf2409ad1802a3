/*
 * Parses the arguments and then takes one of four paths: it prints the help or version text,
 * reports a usage error, or hands the run to the decode or convert command. Each path ends in an
 * exit status. runCli wraps the dispatch so that an exhausted allocation still prints a failure
 * and returns its status.
 */
#include "cli_run.h"

#include "cli_messages.h"
#include "cli_options.h"
#include "convert_command.h"
#include "decode_command.h"
#include "output_file.h"

#include <new>

namespace trimconv {

namespace {

int run(const QStringList& args, const CliStreams& streams) {
    const CliOptions options = parseCliOptions(args);
    switch (options.action) {
    case CliOptions::Action::Help:
    case CliOptions::Action::Version: {
        OutputFile out(QString(), streams.out);
        const QByteArray text = options.message.toUtf8();
        // The open failure is kept so that commit is tried only after a successful open, and the
        // first failure is the one reported.
        std::optional<WriteError> failure = out.open();
        out.write(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        if (!failure) {
            failure = out.commit();
        }
        if (failure) {
            const Failure unwritten = *failure;
            reportFailure(streams.err, unwritten);
            return unwritten.status();
        }
        return kExitOk;
    }
    // A usage error prints only the message, to the error stream, and writes nothing to the
    // output.
    case CliOptions::Action::UsageError:
        reportError(streams.err, options.message);
        return kExitUsage;
    case CliOptions::Action::Decode:
        return runDecode(options.decode, streams);
    case CliOptions::Action::Convert:
        break;
    }
    return runConvert(options, streams);
}

} // namespace

int runCli(const QStringList& args, const CliStreams& streams) {
    try {
        return run(args, streams);
    } catch (const std::bad_alloc&) {
        // Every output was dropped on the way out here; what was held is free again.
        const Failure failure = OutOfMemory{};
        reportFailure(streams.err, failure);
        return failure.status();
    }
}

// Same as the overload above, with the process's own stdin as the input stream.
int runCli(const QStringList& args, std::FILE* out, std::FILE* err) {
    return runCli(args, CliStreams{stdin, out, err});
}

} // namespace trimconv
