#pragma once

#include "change.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace trimconv {

inline constexpr const char* kProgramName = "trimconv-cli";

// Exit statuses of trimconv-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // an image, the job file or an output file
inline constexpr int kExitUsage = 2;   // the command line or a job line

// What one conversion asks for: the box and the settings.
struct ConversionRequest {
    bool wholeImage = true; // no --rect: the box is the image
    int rectX = 0;
    int rectY = 0;
    int rectWidth = 0;
    int rectHeight = 0;
    ConversionSettings settings; // Zoom, Target, ColorMode and the label name
    bool nameFromFile = false;   // the label is made from the image's file name
};

// One block of the output.
struct Job {
    QString origin;    // the job line that asked for it ("sprites.jobs:7"); empty for an IMAGE argument
    QString imagePath; // as the run opens it
    ConversionRequest request;
};

// What one command line asks for. The request part holds the command line's options, which are the
// defaults for every job line.
struct CliOptions : ConversionRequest {
    enum class Action { Convert, Help, Version, UsageError };
    Action action = Action::UsageError;
    QString message;       // help or version text, or the usage error as one line
    std::vector<Job> jobs; // one per IMAGE argument, labels resolved
    QString jobsPath;      // --jobs: a job file, "-" for standard input; empty for none
    QString outputPath;    // empty: standard output
    QString depfilePath;   // --depfile; empty for none
};

// Parses a whole command line, program name first (as QCoreApplication::arguments() gives it).
// Every check that does not need a file is made here, so a bad command line never opens one.
[[nodiscard]] CliOptions parseCliOptions(const QStringList& args);

// Parses the words of one job line: conversion options, then one IMAGE. Options the line leaves
// out come from `defaults`. The result's action is Convert with one job, or UsageError.
[[nodiscard]] CliOptions parseJobLine(const QStringList& words, const ConversionRequest& defaults);

// A label from a file's name without its folder and last suffix: every character but ASCII letters,
// digits and '_' becomes '_', and a leading digit gets a '_' in front.
[[nodiscard]] std::string labelFromFileName(const QString& path);

// The usage error for two jobs with the same label (the assembler would reject the second), or an
// empty string.
[[nodiscard]] QString duplicateLabelError(const std::vector<Job>& jobs);

// The complete selection for a box in image pixels, whose corners all fit 16 bits.
[[nodiscard]] Selection selectionFor(int x, int y, int width, int height);

} // namespace trimconv
