#pragma once

#include "change.h"

#include <QString>
#include <QStringList>

namespace trimconv {

inline constexpr const char* kProgramName = "trimconv-cli";

// Exit statuses of trimconv-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // the image or the output file
inline constexpr int kExitUsage = 2;   // the command line itself

// What one command line asks for.
struct CliOptions {
    enum class Action { Convert, Help, Version, UsageError };
    Action action = Action::UsageError;
    QString message; // help or version text, or the usage error as one line
    QString imagePath;
    QString outputPath;     // empty: standard output
    bool wholeImage = true; // no --rect: the box is the image
    int rectX = 0;
    int rectY = 0;
    int rectWidth = 0;
    int rectHeight = 0;
    ConversionSettings settings; // Zoom, Target, ColorMode and the label name
};

// Parses a whole command line, program name first (as QCoreApplication::arguments() gives it).
// Every check that does not need the image is made here, so a bad command line never opens a file.
[[nodiscard]] CliOptions parseCliOptions(const QStringList& args);

// The complete selection for a box in image pixels, whose corners all fit 16 bits.
[[nodiscard]] Selection selectionFor(int x, int y, int width, int height);

} // namespace trimconv
