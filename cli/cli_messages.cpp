#include "cli_messages.h"

#include "byte_names.h"
#include "change.h"
#include "cli_limits.h"
#include "device_choices.h"
#include "mask.h"

#include <QByteArray>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <string>
#include <type_traits>

namespace trimconv {

namespace {

// A label or other bytes as given: shown as UTF-8 where they are, other bytes as \xHH.
QString fromStd(const std::string& text) {
    return nameFromBytes(QByteArray::fromStdString(text));
}

// Numbers go in with the names in one arg() call, so a name holding "%1" stays as it is.
QString number(std::int64_t value) {
    return QString::number(value);
}

QString roleText(const PlannedFile& file) {
    const bool standardInput = file.path == QLatin1String("-");
    switch (file.role) {
    case FileRole::JobFile:
        return standardInput ? QStringLiteral("the job file (standard input)")
                             : QStringLiteral("the job file '%1'").arg(shownName(file.path));
    case FileRole::Image:
        return QStringLiteral("the image '%1'").arg(shownName(file.path));
    case FileRole::DecodeText:
        return standardInput ? QStringLiteral("the text to decode (standard input)")
                             : QStringLiteral("the text to decode '%1'").arg(shownName(file.path));
    case FileRole::Output:
        return QStringLiteral("--output");
    case FileRole::Depfile:
        return QStringLiteral("--depfile");
    case FileRole::Preview:
        return QStringLiteral("--preview");
    }
    return QString();
}

bool isRead(FileRole role) {
    return role == FileRole::JobFile || role == FileRole::Image || role == FileRole::DecodeText;
}

QString text(const OutputClash& clash) {
    if (isRead(clash.other.role)) {
        return QStringLiteral("%1 '%2' names the same file as %3, which this run reads; name another file")
            .arg(roleText(clash.written), shownName(clash.written.path), roleText(clash.other));
    }
    return QStringLiteral("%1 '%2' names the same file as %3 '%4'; name another file")
        .arg(roleText(clash.written), shownName(clash.written.path), roleText(clash.other),
             shownName(clash.other.path));
}

QString text(const WriteError& error) {
    return QStringLiteral("%1: cannot write: %2")
        .arg(error.path.isEmpty() ? QStringLiteral("standard output") : shownName(error.path),
             reasonForError(error.errorNumber));
}

QString text(const ReadError& error) {
    return QStringLiteral("%1: cannot read: %2").arg(inputName(error.path), reasonForError(error.errorNumber));
}

QString text(const InputPastBound& fault) {
    const QString what =
        fault.input == BoundedInput::JobFile ? QStringLiteral("a job file") : QStringLiteral("a data text");
    const QString name = inputName(fault.path);
    switch (fault.bound) {
    case InputPastBound::Bound::NulByte:
        return QStringLiteral("%1:%2: a NUL byte; %3 holds text only").arg(name, number(fault.line), what);
    case InputPastBound::Bound::LineLength:
        return QStringLiteral("%1:%2: the line is longer than %3 bytes, the most a line of %4 may hold")
            .arg(name, number(fault.line), number(fault.limit), what);
    case InputPastBound::Bound::Size:
        break;
    }
    return QStringLiteral("%1: larger than %2 bytes, the most %3 may hold").arg(name, number(fault.limit), what);
}

QString text(const JobLineTooManyWords& fault) {
    return QStringLiteral("%1: more than %2 words, the most a job line may hold")
        .arg(fault.origin, number(kMaxJobLineWords));
}

QString text(const JobLineFault& fault) {
    QString reason;
    switch (fault.split) {
    case LineSplit::Words:
        reason = fault.optionProblem;
        break;
    case LineSplit::OpenQuote:
        reason = QStringLiteral("a quote is not closed, or a backslash ends the line");
        break;
    case LineSplit::Unsplittable:
        reason = QStringLiteral("the line cannot be split into words");
        break;
    case LineSplit::TooManyWords:
        return text(JobLineTooManyWords{fault.origin});
    }
    return QStringLiteral("%1: %2").arg(fault.origin, reason);
}

QString text(const TooManyJobs& fault) {
    return QStringLiteral("%1: more than %2 conversions, the most one run makes").arg(fault.origin, number(kMaxJobs));
}

QString text(const NoJobs& fault) {
    return QStringLiteral("%1: no conversion in the job file").arg(inputName(fault.jobFile));
}

QString text(const DuplicateLabel& fault) {
    const auto where = [](const JobPlace& place, bool mask) {
        QString text =
            place.origin.isEmpty() ? QStringLiteral("IMAGE '%1'").arg(shownName(place.imagePath)) : place.origin;
        return mask ? text + QStringLiteral(" (its mask block)") : text;
    };
    return QStringLiteral("label '%1' given twice, by %2 and by %3; use --name or --name-from-file")
        .arg(shownName(fromStd(fault.label)), where(fault.first, fault.firstMask),
             where(fault.second, fault.secondMask));
}

QString text(const DepfileName& fault) {
    const QString character(fault.character);
    switch (fault.problem) {
    case DepfileName::Problem::LineBreak:
        break;
    case DepfileName::Problem::Character:
        return QStringLiteral("--depfile: the file name '%1' holds '%2', which Make or Ninja cannot read in a "
                              "dependency file")
            .arg(shownName(fault.name), character);
    case DepfileName::Problem::FinalCharacter:
        return QStringLiteral("--depfile: the file name '%1' ends in '%2', which Make or Ninja cannot read in a "
                              "dependency file")
            .arg(shownName(fault.name), character);
    case DepfileName::Problem::BackslashBefore:
        return QStringLiteral("--depfile: the file name '%1' holds '\\' before '%2', which Make or Ninja cannot "
                              "read in a dependency file")
            .arg(shownName(fault.name), character);
    }
    return QStringLiteral("--depfile: the file name '%1' holds a line break, which a dependency file cannot hold")
        .arg(shownName(fault.name));
}

// "sprites.jobs:7: ship.bmp (label 'ship')", or the IMAGE argument alone.
QString describe(const JobRef& job) {
    QString text = job.place.origin.isEmpty()
                       ? shownName(job.place.imagePath)
                       : QStringLiteral("%1: %2").arg(job.place.origin, shownName(job.place.imagePath));
    if (job.label) {
        text += QStringLiteral(" (label '%1')").arg(shownName(fromStd(*job.label)));
    }
    return text;
}

QString text(const ImageFault& fault) {
    const QString reason = fault.load ? loadErrorText(*fault.load)
                                      : QStringLiteral("cannot load the image decoders: %1").arg(fault.moduleFailure);
    return QStringLiteral("%1: %2").arg(describe(fault.job), reason);
}

QString text(const TooManyCells& fault) {
    return QStringLiteral("%1: the run would convert %2 cells with this box; one run converts at most %3 (twice the "
                          "largest box)")
        .arg(describe(fault.job), number(fault.cells), number(kMaxRunCells));
}

QString text(const NoSuchFrame& fault) {
    return QStringLiteral("%1: there is no frame %2; the file has %3 (0 to %4)")
        .arg(describe(fault.job), number(fault.frame),
             fault.frames == 1 ? QStringLiteral("1 frame") : QStringLiteral("%1 frames").arg(number(fault.frames)),
             number(fault.frames - 1));
}

QString text(const FrameGridFault& fault) {
    return QStringLiteral("%1: %2").arg(describe(fault.job), fault.problem);
}

QString text(const NothingConverted& fault) {
    return QStringLiteral("%1: nothing was converted").arg(describe(fault.job));
}

QString text(const PngNotEncoded& fault) {
    if (fault.picture == PngNotEncoded::Picture::Preview) {
        return QStringLiteral("%1: the preview could not be encoded as PNG: %2")
            .arg(shownName(fault.path), fault.reason);
    }
    return QStringLiteral("%1: the picture could not be encoded as PNG: %2").arg(inputName(fault.path), fault.reason);
}

QString text(const DataTextFault& fault) {
    return QStringLiteral("%1: %2").arg(inputName(fault.path), decodeErrorText(fault.error));
}

QString text(const DecodedTooLarge& fault) {
    return QStringLiteral("%1: the picture is %2 x %3 cells; a PNG file holds at most %4 a side")
        .arg(inputName(fault.path), number(fault.width), number(fault.height), number(kMaxPngSide));
}

QString text(const OutOfMemory& /*fault*/) {
    return QStringLiteral("not enough memory to finish the run; nothing was written");
}

QString text(const DecodedNotMade& fault) {
    return QStringLiteral("%1: the picture is too large to make").arg(inputName(fault.path));
}

QString text(const MaskBlockFault& fault) {
    const QString label = shownName(fromStd(fault.label));
    const QString mask = shownName(fromStd(maskLabel(fault.label)));
    QString what;
    switch (fault.problem) {
    case MaskBlockFault::Problem::Missing:
        what = QStringLiteral("no mask block '%1' for the block '%2'").arg(mask, label);
        break;
    case MaskBlockFault::Problem::OtherSize:
        what = QStringLiteral("the mask block '%1' is %2 x %3 cells, but the block '%4' is %5 x %6")
                   .arg(mask, number(fault.maskWidth), number(fault.maskHeight), label, number(fault.width),
                        number(fault.height));
        break;
    case MaskBlockFault::Problem::OtherTarget:
        what = QStringLiteral("the mask block '%1' is written for the %2, but the block '%3' for the %4")
                   .arg(mask, QLatin1String(targetName(otherTarget(fault.target))), label,
                        QLatin1String(targetName(fault.target)));
        break;
    case MaskBlockFault::Problem::TwoPlanes:
        what = QStringLiteral("the mask block '%1' has two planes; a mask has one").arg(mask);
        break;
    }
    return QStringLiteral("%1: %2").arg(inputName(fault.path), what);
}

QString sideName(SizeSide side) {
    return side == SizeSide::Width ? QStringLiteral("width") : QStringLiteral("height");
}

// "the header's 2 x 1 cells take 2 values (MMP) or 4 (TCP)"
QString headerTakes(const HeaderCells& cells) {
    return QStringLiteral("the header's %1 x %2 cells take %3 values (MMP) or %4 (TCP)")
        .arg(number(cells.width), number(cells.height), number(cells.mmpValues), number(cells.tcpValues));
}

} // namespace

QString failureText(const Failure& failure) {
    if (!failure.fault) {
        return QString();
    }
    return std::visit([](const auto& fault) { return text(fault); }, *failure.fault);
}

QString warningText(const LabelRefused& warning) {
    const LabelCheck& check = warning.check;
    QString reason;
    switch (check.fault) {
    case LabelFault::None:
        return QString();
    case LabelFault::Empty:
        reason = QStringLiteral("it is empty");
        break;
    case LabelFault::LeadingDigit:
        reason = QStringLiteral("it starts with a digit");
        break;
    case LabelFault::Space:
        reason = QStringLiteral("it holds a space at byte %1").arg(number(static_cast<std::int64_t>(check.offset) + 1));
        break;
    case LabelFault::OtherCharacter:
        reason = QStringLiteral("it holds '%1' at byte %2")
                     .arg(fromStd(check.character), number(static_cast<std::int64_t>(check.offset) + 1));
        break;
    }
    QStringList names;
    for (const std::string& name : check.names) {
        names << QStringLiteral("'%1'").arg(shownName(fromStd(name)));
    }
    return QStringLiteral("warning: %1: an assembler will refuse the label%2 %3: %4 (labels take ASCII letters, "
                          "digits, _ . $ and ?, and do not start with a digit); written as given")
        .arg(describe(warning.job), names.size() > 1 ? QStringLiteral("s") : QString(),
             names.join(QStringLiteral(", ")), reason);
}

QString warningText(const HeaderWraps& warning) {
    return QStringLiteral("warning: %1: the box is %2 x %3 pixels, but the Ruputer header holds width - 1 and "
                          "height - 1 in two hexadecimal digits: it says %4,%5")
        .arg(describe(warning.job), number(warning.width), number(warning.height),
             fromStd(BinHex(static_cast<std::int32_t>(warning.width - 1), 0)),
             fromStd(BinHex(static_cast<std::int32_t>(warning.height - 1), 0)));
}

QString warningText(const FramesLeaveCells& warning) {
    QStringList left;
    if (warning.leftRight > 0) {
        left << QStringLiteral("%1 %2 at the right")
                    .arg(number(warning.leftRight),
                         warning.leftRight == 1 ? QStringLiteral("column") : QStringLiteral("columns"));
    }
    if (warning.leftBelow > 0) {
        left << QStringLiteral("%1 %2 at the bottom")
                    .arg(number(warning.leftBelow),
                         warning.leftBelow == 1 ? QStringLiteral("row") : QStringLiteral("rows"));
    }
    return QStringLiteral("warning: %1: frames of %2 x %3 do not fill the %4 x %5 box; left over: %6")
        .arg(describe(warning.job), number(warning.frameWidth), number(warning.frameHeight), number(warning.boxWidth),
             number(warning.boxHeight), left.join(QStringLiteral(" and ")));
}

QString decodeErrorText(const DecodeError& error) {
    const auto quotedDirective = [](DeviceTarget target) {
        return QStringLiteral("\"%1\"").arg(QLatin1String(directiveName(target)));
    };
    const std::int16_t flag = engineValue(error.target);
    const QString part = fromStd(error.text);
    const QString expected = fromStd(error.expected);
    QString what;
    switch (error.kind) {
    case DecodeErrorKind::NoBlock:
        what = QStringLiteral("no data block in the text");
        break;
    case DecodeErrorKind::DataBeforeLabel:
        what = QStringLiteral("data line before any label");
        break;
    case DecodeErrorKind::UnreadableLine:
        what = QStringLiteral("cannot read %1 (expected a label line \"Name:\" or an \"external\" line)").arg(part);
        break;
    case DecodeErrorKind::EmptyValue:
        what = QStringLiteral("empty value between commas");
        break;
    case DecodeErrorKind::UnreadableValue:
        what = QStringLiteral("cannot read value %1 (expected %2 to %3)")
                   .arg(part, fromStd(BinHex(0, flag)), fromStd(BinHex(255, flag)));
        break;
    case DecodeErrorKind::ValueOutOfRange:
        what = QStringLiteral("value %1 is out of range (0 to 255)").arg(part);
        break;
    case DecodeErrorKind::OtherTargetLine:
        what = QStringLiteral("a %1 %2 line inside a %3 block")
                   .arg(QLatin1String(targetName(otherTarget(error.target))),
                        quotedDirective(otherTarget(error.target)), QLatin1String(targetName(error.target)));
        break;
    case DecodeErrorKind::EndsAfterLabel:
        what = QStringLiteral("the text ends after the label, before its size line");
        break;
    case DecodeErrorKind::SizeLineExpected:
        what = QStringLiteral("expected the size line %1 after the label").arg(expected);
        break;
    case DecodeErrorKind::SizeLineCount:
        what = QStringLiteral("the size line holds %1 values, not 2").arg(number(error.found));
        break;
    case DecodeErrorKind::UnreadableHeader:
        what = QStringLiteral("cannot read the header %1 (expected %2)").arg(part, expected);
        break;
    case DecodeErrorKind::EndsInHeader:
        what = QStringLiteral("the text ends inside the header");
        break;
    case DecodeErrorKind::SizeLineMissing:
        what = QStringLiteral("expected the %1 line %2").arg(sideName(error.side), expected);
        break;
    case DecodeErrorKind::SizeNotDecimal:
        what = QStringLiteral("cannot read the %1 %2 (expected a decimal number)").arg(sideName(error.side), part);
        break;
    case DecodeErrorKind::SizeTooLarge:
        what = QStringLiteral("the %1 %2 is too large").arg(sideName(error.side), part);
        break;
    case DecodeErrorKind::SizeZero:
        what = QStringLiteral("the %1 is 0").arg(sideName(error.side));
        break;
    case DecodeErrorKind::LabelLineExpected:
        what = QStringLiteral("expected the label line %1").arg(expected);
        break;
    case DecodeErrorKind::TooFewValues:
        what = QStringLiteral("too few values: the block ends after %1 but %2")
                   .arg(number(error.found), headerTakes(error.cells));
        break;
    case DecodeErrorKind::TooManyValues:
        what = QStringLiteral("too many values: %1").arg(headerTakes(error.cells));
        break;
    case DecodeErrorKind::SizeWrapped:
        what = QStringLiteral("the block holds %1 values but %2; a box wider or higher than 256 cells wraps this "
                              "header's size")
                   .arg(number(error.found), headerTakes(error.cells));
        break;
    case DecodeErrorKind::NoSuchLabel: {
        QStringList labels;
        for (const std::string& label : error.labels) {
            labels << fromStd(label);
        }
        what =
            QStringLiteral("no block labelled %1 (the text holds %2%3)")
                .arg(part, labels.join(QStringLiteral(", ")),
                     error.moreLabels == 0 ? QString() : QStringLiteral(" and %1 more").arg(number(error.moreLabels)));
        break;
    }
    case DecodeErrorKind::Count:
        break;
    }
    return error.line > 0 ? QStringLiteral("line %1: %2").arg(number(error.line), what) : what;
}

QString loadErrorText(const LoadError& error) {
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
        return QStringLiteral("the image is %1 x %2 pixels; the largest that opens is %3 x %3")
            .arg(arg(0), arg(1), arg(2));
    case LoadErrorKind::GifTooLarge:
        return QStringLiteral("the image is %1 x %2 pixels; the largest GIF that opens is %3 x %3")
            .arg(arg(0), arg(1), arg(2));
    case LoadErrorKind::TooMuchMemory:
        return QStringLiteral("decoding needs about %1 MiB of memory; the most it may use is %2 MiB")
            .arg(arg(0), arg(1));
    case LoadErrorKind::TooManyScans:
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
        return QStringLiteral("its %1 frames of %2 x %3 pixels decode to %4 pixels; a file's frames may decode to at "
                              "most %5")
            .arg(arg(0), arg(1), arg(2), arg(3), arg(4));
    case LoadErrorKind::FrameAreasTooLarge:
        return QStringLiteral("its %1 frames decode through %2 pixels; a file's frames may decode to at most %3")
            .arg(arg(0), arg(1), arg(2));
    case LoadErrorKind::MngAnimation:
        return QStringLiteral("MNG animations are not read as frames; this one holds %1 pictures").arg(arg(0));
    case LoadErrorKind::Count:
        break;
    }
    return QString();
}

QString escapeControls(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    bool pairOpen = false; // the unit before was the first half of a surrogate pair
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        const bool pairEnd = pairOpen && c.isLowSurrogate();
        pairOpen = c.isHighSurrogate();
        switch (unit) {
        case u'\n':
            escaped += QLatin1String("\\n");
            continue;
        case u'\r':
            escaped += QLatin1String("\\r");
            continue;
        case u'\t':
            escaped += QLatin1String("\\t");
            continue;
        default:
            break;
        }
        if (const int byte = keptByte(unit); byte >= 0 && !pairEnd) {
            // A byte of a name that is not UTF-8.
            escaped += QLatin1String("\\x") + QString::number(byte, 16).toUpper();
        } else if (unit < 0x20 || unit == 0x7F) {
            escaped += QLatin1String("\\x") + QString::number(unit, 16).toUpper().rightJustified(2, QLatin1Char('0'));
        } else if ((unit >= 0x80 && unit < 0xA0) || unit == 0x2028 || unit == 0x2029) {
            escaped += QLatin1String("\\u") + QString::number(unit, 16).toUpper().rightJustified(4, QLatin1Char('0'));
        } else {
            escaped += c;
        }
    }
    return escaped;
}

QString shownName(const QString& name) {
    if (name.size() <= kMaxShownNameChars) {
        return name;
    }
    const int kept = (kMaxShownNameChars - 3) / 2;
    return name.left(kept) + QLatin1String("...") + name.right(kept);
}

QString inputName(const QString& path) {
    return path == QLatin1String("-") ? QStringLiteral("<stdin>") : shownName(path);
}

QString reasonForError(int errorNumber) {
    // The common ones in English even where the locale translates the system's own words.
    struct Reason {
        int number;
        const char* text;
    };
    static const Reason kReasons[] = {
        {ENOSPC, "no space left on device"},
        {EDQUOT, "disk quota exceeded"},
        {EFBIG, "file too large"},
        {EACCES, "permission denied"},
        {EPERM, "operation not permitted"},
        {EROFS, "read-only file system"},
        {ENOENT, "no such file or directory"},
        {ENOTDIR, "not a directory"},
        {EISDIR, "is a directory"},
        {ENXIO, "no such device or address"},
        {EPIPE, "nothing reads from it any more"},
        {EIO, "input/output error"},
        {ELOOP, "too many levels of symbolic links"},
        {ENAMETOOLONG, "file name too long"},
    };
    for (const Reason& reason : kReasons) {
        if (reason.number == errorNumber) {
            return QString::fromLatin1(reason.text);
        }
    }
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

void reportError(std::FILE* err, const QString& message) {
    const QByteArray bytes =
        QStringLiteral("%1: %2\n").arg(QLatin1String(kProgramName), escapeControls(message)).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), err);
    std::fflush(err);
}

void reportFailure(std::FILE* err, const Failure& failure) {
    if (!failure.fault) {
        return;
    }
    if (const auto* unwritten = std::get_if<WriteError>(&*failure.fault);
        unwritten != nullptr && unwritten->path.isEmpty() && unwritten->errorNumber == EPIPE) {
        return;
    }
    reportError(err, failureText(failure));
}

} // namespace trimconv
