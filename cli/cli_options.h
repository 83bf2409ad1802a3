#pragma once

#include "change.h"
#include "cli_messages.h"
#include "decode_command.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace trimconv {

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
    enum class Action { Convert, Decode, Help, Version, UsageError };
    Action action = Action::UsageError;
    QString message;       // help or version text, or the usage error as one line
    std::vector<Job> jobs; // one per IMAGE argument, labels resolved
    QString jobsPath;      // --jobs: a job file, "-" for standard input; empty for none
    QString outputPath;    // empty: standard output
    QString depfilePath;   // --depfile; empty for none
    QString previewPath;   // --preview: also the one box as the device shows it; empty for none
    DecodeOptions decode;  // for Action::Decode
};

// Parses a whole command line, program name first (as QCoreApplication::arguments() gives it).
// Every check that does not need a file is made here, so a bad command line never opens one.
[[nodiscard]] CliOptions parseCliOptions(const QStringList& args);

// Parses the words of one job line: conversion options, then one IMAGE. Options the line leaves
// out come from `defaults`. The result's action is Convert with one job, or UsageError.
[[nodiscard]] CliOptions parseJobLine(const QStringList& words, const ConversionRequest& defaults);

// The complete selection for a box in image pixels, whose corners all fit 16 bits.
[[nodiscard]] Selection selectionFor(int x, int y, int width, int height);

} // namespace trimconv
