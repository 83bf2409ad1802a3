/*
 * Turns a LoadError into one English sentence for the command line. The error's kind picks the
 * wording, and its string arguments fill the numbered placeholders in order. The arguments arrive
 * already as text, so numbers and names appear exactly as they were formatted.
 */
#include "cli_load_messages.h"

namespace trimconv {

QString loadErrorText(const LoadError& error) {
    // Gives the i-th argument, or an empty string when the error carries fewer. A kind that comes
    // with too few arguments still yields a sentence, with a blank where the value belongs. For
    // example, TooLarge with only {"40000", "300"} reads "... the largest that opens is  x ".
    const auto arg = [&error](int i) { return i < error.args.size() ? error.args[i] : QString(); };
    switch (error.kind) {
    case LoadErrorKind::NoSuchFile:
        return QStringLiteral("no such file");
    case LoadErrorKind::Folder:
        return QStringLiteral("it is a folder, not an image file");
    case LoadErrorKind::NotRegularFile:
        return QStringLiteral("not a regular file");
    case LoadErrorKind::EmptyFile:
        return QStringLiteral("the file is empty");
    case LoadErrorKind::PermissionDenied:
        return QStringLiteral("permission denied");
    case LoadErrorKind::OpenFailed:
        // The first argument fills the parentheses, so the sentence carries the reason the open
        // failed.
        return QStringLiteral("the file could not be opened (%1)").arg(arg(0));
    case LoadErrorKind::ReadFailed:
        return QStringLiteral("the file could not be read");
    case LoadErrorKind::UnknownFormat:
        return QStringLiteral("not an image in a format this program reads");
    case LoadErrorKind::DamagedData:
        return QStringLiteral("the image data is damaged, incomplete or too large to decode");
    case LoadErrorKind::NotDecoded:
        return QStringLiteral("the image could not be decoded");
    case LoadErrorKind::NoPixels:
        return QStringLiteral("the image has no pixels");
    case LoadErrorKind::OutOfMemory:
        return QStringLiteral("not enough memory for the decoded image");
    case LoadErrorKind::EndsBeforePixels:
        return QStringLiteral("the image data is incomplete: the file ends before its pixels");
    case LoadErrorKind::EndsInsidePixels:
        return QStringLiteral("the image data is incomplete: the file ends before its pixels are complete");
    case LoadErrorKind::TooLarge:
        // The multi-argument arg() replaces every %3, so one limit fills both sides of the square.
        // For example, {"40000", "300", "32768"} gives "the image is 40000 x 300 pixels; the
        // largest that opens is 32768 x 32768".
        return QStringLiteral("the image is %1 x %2 pixels; the largest that opens is %3 x %3")
            .arg(arg(0), arg(1), arg(2));
    case LoadErrorKind::GifTooLarge:
        return QStringLiteral("the image is %1 x %2 pixels; the largest GIF that opens is %3 x %3")
            .arg(arg(0), arg(1), arg(2));
    case LoadErrorKind::TooMuchMemory:
        return QStringLiteral("decoding needs about %1 MiB of memory; the most it may use is %2 MiB")
            .arg(arg(0), arg(1));
    case LoadErrorKind::TooManyScans:
        // The one argument fills both %1 places: the count that was exceeded is also the most that
        // opens.
        return QStringLiteral("the JPEG has more than %1 scans; the most that opens is %1").arg(arg(0));
    case LoadErrorKind::SvgTooLong:
        return QStringLiteral("the SVG text is more than %1 MiB; the most that opens is %1 MiB").arg(arg(0));
    case LoadErrorKind::SvgTooLongUnpacked:
        return QStringLiteral("the SVG text is more than %1 MiB once unpacked; the most that opens is %1 MiB")
            .arg(arg(0));
    case LoadErrorKind::VectorNeedsWindow:
        return QStringLiteral("vector pictures (SVG) open only in the window program");
    case LoadErrorKind::TooManyFrames:
        return QStringLiteral("the file has %1 frames; the most that open is %2").arg(arg(0), arg(1));
    case LoadErrorKind::FramesTooLarge:
        // All five values go in one arg() call, so text in an earlier argument that looks like
        // "%4" is not replaced again.
        return QStringLiteral("its %1 frames of %2 x %3 pixels decode to %4 pixels; a file's frames may decode to at "
                              "most %5")
            .arg(arg(0), arg(1), arg(2), arg(3), arg(4));
    case LoadErrorKind::FrameAreasTooLarge:
        return QStringLiteral("its %1 frames decode through %2 pixels; a file's frames may decode to at most %3")
            .arg(arg(0), arg(1), arg(2));
    case LoadErrorKind::MngAnimation:
        return QStringLiteral("MNG animations are not read as frames; this one holds %1 pictures").arg(arg(0));
    // Count is the enum's bound, not an error. It falls through to the empty string returned
    // below, as does any value outside the cases listed.
    case LoadErrorKind::Count:
        break;
    }
    return QString();
}

} // namespace trimconv
