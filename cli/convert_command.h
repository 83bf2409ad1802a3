#pragma once

namespace trimconv {

struct CliOptions;
struct CliStreams;

// trimconv-cli converting images: every job's block in order into one text, the dependency file and
// the preview; all of them or, when anything fails, none. Returns the exit status.
[[nodiscard]] int runConvert(const CliOptions& options, const CliStreams& streams);

} // namespace trimconv
