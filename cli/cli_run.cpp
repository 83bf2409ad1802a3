#include "cli_run.h"

#include "cli_messages.h"
#include "cli_options.h"
#include "convert_command.h"
#include "decode_command.h"
#include "output_file.h"

namespace trimconv {

int runCli(const QStringList& args, const CliStreams& streams) {
    const CliOptions options = parseCliOptions(args);
    switch (options.action) {
    case CliOptions::Action::Help:
    case CliOptions::Action::Version: {
        OutputFile out(QString(), streams.out);
        const QByteArray text = options.message.toUtf8();
        std::optional<WriteError> failure = out.open();
        out.write(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
        if (!failure) {
            failure = out.commit();
        }
        if (failure) {
            const Failure unwritten = *failure;
            reportError(streams.err, failureText(unwritten));
            return unwritten.status();
        }
        return kExitOk;
    }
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

int runCli(const QStringList& args, std::FILE* out, std::FILE* err) {
    return runCli(args, CliStreams{stdin, out, err});
}

} // namespace trimconv
