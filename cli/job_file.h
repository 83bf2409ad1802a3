#pragma once
// Job files: one conversion a line, split as a POSIX shell splits a line (without expansions),
// each line's options over the command line's; the labels the blocks get, and the images they read.

#include "cli_failure.h"
#include "cli_options.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace trimconv {

// The words of one job line, quoted as in a POSIX shell ('single', "double", backslash) with no
// expansion of any kind. Returns LineSplit::Words, or why the line cannot be split (no words then).
[[nodiscard]] LineSplit splitJobLine(const QByteArray& line, QStringList& words);

// The job file's conversions (options.jobsPath, "-" reading `in`), appended to `jobs` in order;
// relative image paths are relative to the file's folder.
[[nodiscard]] Failure readJobFile(const CliOptions& options, std::FILE* in, std::vector<Job>& jobs);

// A label from a file's name without its folder and last suffix: every character but ASCII letters,
// digits and '_' becomes '_', and a leading digit gets a '_' in front.
[[nodiscard]] std::string labelFromFileName(const QString& path);

// The first two jobs with the same label (the assembler would reject the second), if any. A job
// with a mask also defines its mask block's label, NAME_mask. Jobs whose blocks are frames (NAME_k) are
// left to the overload below, once their frames are known.
[[nodiscard]] std::optional<DuplicateLabel> duplicateLabel(const std::vector<Job>& jobs);

// The same over the labels the jobs' blocks carry: `labels[i]` those of job i (its frames' NAME_k,
// or its one label), each with its mask block's where the job writes masks.
[[nodiscard]] std::optional<DuplicateLabel> duplicateLabel(const std::vector<Job>& jobs,
                                                           const std::vector<std::vector<std::string>>& labels);

// Jobs grouped by image in order of first use, so each image is decoded once and only one is held
// at a time.
struct ImageGroups {
    std::vector<std::vector<std::size_t>> jobsOfImage;
    QStringList paths; // as the jobs name them
};
[[nodiscard]] ImageGroups groupByImage(const std::vector<Job>& jobs);

} // namespace trimconv
