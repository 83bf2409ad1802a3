#pragma once

#include "change.h"
#include "char_selection.h"
#include "decode_command.h"
#include "frame_grid.h"
#include "glyph_cells.h"
#include "option_problem.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace trimconv {

// What a conversion of a font's glyphs asks for (--font): the job's file is the font.
struct FontRequest {
    bool used = false;                      // --font
    int size = 0;                           // --size in pixels; 0: the font's only size
    bool charsGiven = false;                // --chars; without it or --chars-from, 32-126
    std::vector<char32_t> chars;            // --chars, sorted
    QString charsFrom;                      // --chars-from: a UTF-8 text whose characters are added
    CellWidth cell = CellWidth::Fixed;      // --cell
    GlyphCodes codes = GlyphCodes::Unicode; // --codes
    bool missingBlank = false;              // --missing blank: a white cell for a character the font lacks
};

// What one conversion asks for: the box and the settings.
struct ConversionRequest {
    bool wholeImage = true; // no --rect: the box is the image
    int rectX = 0;
    int rectY = 0;
    int rectWidth = 0;
    int rectHeight = 0;
    ConversionSettings settings;    // Zoom, Target, ColorMode and the label name
    bool nameFromFile = false;      // the label is made from the image's file name
    bool framed = false;            // --frame-size: the box is cut into the frames of `grid`
    FrameGrid grid;                 // --frame-size, --frame-gap, --frame-order, --frame-count
    int imageFrame = kNoImageFrame; // --image-frame: which frame of the file, or all of them
    FontRequest font;               // --font and its options: glyphs instead of a picture

    static constexpr int kNoImageFrame = -1;   // the picture as it opens (its first frame)
    static constexpr int kAllImageFrames = -2; // every frame of the file, each labelled NAME_k
    // Whether the blocks are labelled NAME_k: a grid, or every frame of the file.
    [[nodiscard]] bool labelsFrames() const { return framed || imageFrame == kAllImageFrames || font.used; }
};

// One block of the output.
struct Job {
    QString origin;    // the job line that asked for it ("sprites.jobs:7"); empty for an IMAGE argument
    QString imagePath; // as the run opens it; the font's file for a conversion of glyphs
    ConversionRequest request;
};

// What one command line asks for. The request part holds the command line's options, which are the
// defaults for every job line.
struct CliOptions : ConversionRequest {
    enum class Action { Convert, Decode, Help, Version, UsageError };
    Action action = Action::UsageError;
    QString message;       // help or version text, or the usage error as one line
    OptionProblem problem; // the usage error, where options were refused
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

} // namespace trimconv
