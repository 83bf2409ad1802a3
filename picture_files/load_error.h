#pragma once

#include <QStringList>

namespace trimconv {

// Why an image did not open, apart from its wording, so each front end says it in its own
// language: the command line in English (cli_load_messages.h), the window program in its language.
// `args` are ready to show, numbers as decimal digits.
enum class LoadErrorKind {
    NoSuchFile,         // -
    Folder,             // -
    NotRegularFile,     // -
    EmptyFile,          // -
    PermissionDenied,   // -
    OpenFailed,         // the system's reason
    ReadFailed,         // -
    UnknownFormat,      // -
    DamagedData,        // -
    NotDecoded,         // -
    NoPixels,           // -
    OutOfMemory,        // -
    EndsBeforePixels,   // - (the pixels would start at or past the end of the file)
    EndsInsidePixels,   // -
    TooLarge,           // width, height, the largest side that opens
    GifTooLarge,        // width, height, the largest GIF side that opens
    TooMuchMemory,      // MiB the decode needs, MiB it may use
    TooManyScans,       // the most JPEG scans that open
    SvgTooLong,         // the most MiB of SVG text that open
    SvgTooLongUnpacked, // the same, for the text unpacked from SVGZ
    VectorNeedsWindow,  // -
    TooManyFrames,      // the file's frames, the most that open
    FramesTooLarge,     // frames, width, height, pixels they decode to, the most all frames may decode to
    FrameAreasTooLarge, // frames, pixels their pictures are decoded through, the most all frames may decode to
    MngAnimation,       // the pictures the MNG holds
    Count,              // not a kind: how many there are (stays last, so tests can walk them all)
};

struct LoadError {
    LoadErrorKind kind = LoadErrorKind::NotDecoded;
    QStringList args;
};

} // namespace trimconv
