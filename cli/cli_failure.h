#pragma once
// Why a step of the command line failed, as values: what went wrong and the names and numbers it
// concerns, without words. cli_failure_messages.h words them, in one place; each kind carries its exit
// status.

#include "block_labels.h"
#include "data_decoder.h"
#include "dialect.h"
#include "font_face.h"
#include "frame_grid.h"
#include "label_rule.h"
#include "load_error.h"
#include "option_problem.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace trimconv {

// Exit statuses of trimconv-cli.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1; // an image, an input file or an output file
inline constexpr int kExitUsage = 2;   // the command line, a job line or the output plan

// The files a run reads and writes, as the output plan and the messages name them.
enum class FileRole { JobFile, Image, Font, CharsText, DecodeText, Output, Depfile, Preview };

struct PlannedFile {
    FileRole role = FileRole::Output;
    QString path; // "-": standard input, or standard output for a file written
};

// A file the run would write names a file it reads, or one it already writes.
struct OutputClash {
    static constexpr int kStatus = kExitUsage;
    PlannedFile written;
    PlannedFile other;
    bool standardOutput = false; // both go to standard output
};

// An output that cannot be opened, written or made visible.
struct WriteError {
    static constexpr int kStatus = kExitFailure;
    QString path; // empty: standard output
    int errorNumber = 0;
};

// An input that cannot be opened or read.
struct ReadError {
    static constexpr int kStatus = kExitFailure;
    QString path; // "-": standard input
    int errorNumber = 0;
};

// The inputs read whole within bounds.
enum class BoundedInput { JobFile, DataText, Font, CharsText };

// An input past one of its bounds, found while it is read.
struct InputPastBound {
    static constexpr int kStatus = kExitFailure;
    enum class Bound { NulByte, LineLength, Size };
    QString path; // "-": standard input
    BoundedInput input = BoundedInput::JobFile;
    Bound bound = Bound::Size;
    std::int64_t line = 0;  // NulByte and LineLength: the line
    std::int64_t limit = 0; // LineLength: bytes a line; Size: bytes
};

// Why a job line cannot be split into words.
enum class LineSplit { Words, OpenQuote, Unsplittable, TooManyWords };

// A job line that does not split, or whose options do not parse (`problem`, worded as the command
// line's are). What a line asks for is checked as the command
// line's options are: a usage error.
struct JobLineFault {
    static constexpr int kStatus = kExitUsage;
    QString origin; // "sprites.jobs:7"
    LineSplit split = LineSplit::Words;
    OptionProblem problem;
};

// A job file past one of its bounds, like any input past a bound: a line of more words than a line
// may hold, or more lines than a run converts.
struct JobLineTooManyWords {
    static constexpr int kStatus = kExitFailure;
    QString origin;
};
struct TooManyJobs {
    static constexpr int kStatus = kExitFailure;
    QString origin; // the first line past the bound
};

struct NoJobs {
    static constexpr int kStatus = kExitUsage;
    QString jobFile;
};

// Where a conversion was asked for.
struct JobPlace {
    QString origin; // the job line ("sprites.jobs:7"); empty for an IMAGE argument
    QString imagePath;
};

// Two conversions with one label: the assembler would refuse the second.
struct DuplicateLabel {
    static constexpr int kStatus = kExitUsage;
    std::string label;
    JobPlace first;
    JobPlace second;
    bool firstMask = false; // the label is the first conversion's mask block's (NAME_mask)
    bool secondMask = false;
};

// A file name a dependency file cannot hold: a line break, or what Make or Ninja cannot read.
struct DepfileName {
    static constexpr int kStatus = kExitFailure;
    enum class Problem { LineBreak, Character, FinalCharacter, BackslashBefore };
    QString name;
    Problem problem = Problem::LineBreak;
    QChar character; // the one at fault (BackslashBefore: the one after the backslash)
};

// One conversion as a message names it; the label only where several run.
struct JobRef {
    JobPlace place;
    std::optional<std::string> label;
};

// An image that did not open, or whose pixels went missing while it was read; with no load error,
// the picture module that decodes it did not load.
struct ImageFault {
    static constexpr int kStatus = kExitFailure;
    JobRef job;
    std::optional<LoadError> load;
    QString moduleFailure; // the loader's reason
};

// A conversion that would take the run past the cells one run converts.
struct TooManyCells {
    static constexpr int kStatus = kExitFailure;
    JobRef job;
    std::int64_t cells = 0; // the run's cells with this job's
};

// A conversion that delivered no block.
struct NothingConverted {
    static constexpr int kStatus = kExitFailure;
    JobRef job;
};

// A frame the image file does not have (--image-frame N).
struct NoSuchFrame {
    static constexpr int kStatus = kExitFailure;
    JobRef job;
    std::int64_t frame = 0;
    std::int64_t frames = 0; // the file's
};

// A frame grid that gives no frame over the whole image (a usage error, as over a --rect box): the
// fault with the grid and the box it was laid over, worded as the option parser words it.
struct FrameGridFault {
    static constexpr int kStatus = kExitUsage;
    JobRef job;
    FrameFit fit;
    FrameGrid grid;
    std::int64_t boxWidth = 0;
    std::int64_t boxHeight = 0;
};

// A picture that the picture module could not write as PNG: the preview, or the decoded block.
struct PngNotEncoded {
    static constexpr int kStatus = kExitFailure;
    enum class Picture { Preview, Decoded };
    Picture picture = Picture::Preview;
    QString path;   // Preview: the preview's file; Decoded: the text decoded
    QString reason; // the module's
};

// A preview sheet of several frames larger than a PNG file holds: refused before anything converts.
struct PreviewTooLarge {
    static constexpr int kStatus = kExitFailure; // a usage error where the options alone ask for it
    QString path;                                // the preview's file
    std::int64_t frames = 0;
    std::int64_t frameWidth = 0;
    std::int64_t frameHeight = 0;
};

// Frames of different sizes for one preview sheet, whose places are all the first frame's size
// (pages of one file may differ).
struct PreviewFramesDiffer {
    static constexpr int kStatus = kExitFailure;
    QString path; // the preview's file
    std::int64_t frame = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t firstWidth = 0;
    std::int64_t firstHeight = 0;
};

// A text to decode that does not read.
struct DataTextFault {
    static constexpr int kStatus = kExitFailure;
    QString path;
    DecodeError error;
};

// A decoded block whose picture a PNG file cannot hold.
struct DecodedTooLarge {
    static constexpr int kStatus = kExitFailure;
    QString path; // the text decoded
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// A decoded block whose picture there is no memory to make.
struct DecodedNotMade {
    static constexpr int kStatus = kExitFailure;
    QString path; // the text decoded
};

// The run needed more memory than it could have.
struct OutOfMemory {
    static constexpr int kStatus = kExitFailure;
};

// A block decoded with its mask whose mask block is missing or does not fit it.
struct MaskBlockFault {
    static constexpr int kStatus = kExitFailure;
    enum class Problem { Missing, OtherSize, OtherTarget, TwoPlanes };
    QString path;      // the text decoded
    std::string label; // the block's; its mask block is maskLabel(label)
    Problem problem = Problem::Missing;
    std::int64_t width = 0; // OtherSize: the block's cells
    std::int64_t height = 0;
    std::int64_t maskWidth = 0; // OtherSize: the mask block's
    std::int64_t maskHeight = 0;
    DeviceTarget target = DeviceTarget::Ruputer;  // OtherTarget: the block's
    DeviceTarget maskTarget = DeviceTarget::CBit; // OtherTarget: the mask block's
};

// A font that did not open, has not the size asked for, or a glyph of it that does not render.
struct FontFailure {
    static constexpr int kStatus = kExitFailure;
    JobRef job;
    FontProblem problem;
    int size = 0; // NoSuchSize: the size asked for
};

// A font that needs --size: an outline font, or a bitmap font of several sizes. The command line
// asked for too little.
struct FontNeedsSize {
    static constexpr int kStatus = kExitUsage;
    JobRef job;
    std::vector<int> sizes; // a bitmap font's
};

// A --chars-from text that does not read as characters.
struct CharsTextFault {
    static constexpr int kStatus = kExitFailure;
    QString path;
    CharListProblem problem;
};

// Glyphs a run cannot write: characters the font lacks, characters without a Shift_JIS code, or
// cells wider than a byte of the width table holds.
struct GlyphsLeftOut {
    static constexpr int kStatus = kExitFailure;
    enum class Why { Missing, NoShiftJis, TooWide };
    JobRef job;
    Why why = Why::Missing;
    std::vector<char32_t> named; // the first few
    std::int64_t count = 0;      // how many in all
};

using Fault = std::variant<OutputClash, WriteError, ReadError, InputPastBound, JobLineFault, JobLineTooManyWords,
                           TooManyJobs, TooManyCells, NoJobs, DuplicateLabel, DepfileName, ImageFault, NothingConverted,
                           PngNotEncoded, DataTextFault, DecodedTooLarge, DecodedNotMade, OutOfMemory, MaskBlockFault,
                           NoSuchFrame, FrameGridFault, PreviewTooLarge, PreviewFramesDiffer, FontFailure,
                           FontNeedsSize, CharsTextFault, GlyphsLeftOut>;

// The outcome of a step: nothing, or what failed.
struct Failure {
    Failure() = default;
    template <typename Kind, typename = std::enable_if_t<std::is_constructible_v<Fault, Kind&&>>>
    Failure(Kind&& kind) : fault(std::forward<Kind>(kind)) {} // implicit: each kind is a failure

    [[nodiscard]] bool failed() const { return fault.has_value(); }
    [[nodiscard]] int status() const {
        return fault ? std::visit([](const auto& f) { return std::decay_t<decltype(f)>::kStatus; }, *fault) : kExitOk;
    }

    std::optional<Fault> fault;
};

// Warnings: the run goes on and the output is as the window program writes it.
struct LabelRefused {
    JobRef job;
    LabelCheck check;
};
struct HeaderWraps {
    JobRef job;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // A run of frames NAME_0 … NAME_k shares one size: the last label, when the warning stands for the run.
    std::optional<std::string> lastLabel;
};
// A decoded block one of whose symbols another block of the text defines too: the first is read.
struct DecodedSymbolTwice {
    QString path; // the text decoded
    SymbolTwice twice;
};
// A mask block read in a polarity other than the one asked for, or hiding drawn cells either way.
struct MaskPolarityRead {
    QString path;      // the text decoded
    std::string label; // the block's; its mask block is maskLabel(label)
    MaskPolarity asked = MaskPolarity::Opaque;
    MaskPolarityReading reading;
};
// A box the frames of a grid do not fill exactly: its whole frames convert, the rest does not.
// Glyphs written other than the font draws them: white cells for characters it lacks (--missing
// blank), or ink cut off at a cell's side.
struct GlyphsChanged {
    enum class How { Blank, Cut };
    JobRef job;
    How how = How::Blank;
    std::vector<char32_t> named; // the first few
    std::int64_t count = 0;      // how many in all
};

struct FramesLeaveCells {
    JobRef job;
    std::int64_t frameWidth = 0;
    std::int64_t frameHeight = 0;
    std::int64_t boxWidth = 0;
    std::int64_t boxHeight = 0;
    std::int64_t leftRight = 0; // columns right of the last whole frame
    std::int64_t leftBelow = 0; // rows below the last whole frame
};

} // namespace trimconv
