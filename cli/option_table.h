/*
 * Each option is a QCommandLineOption built with its name, help text and value name. The same
 * object serves the help, the parser and the checks. ConversionOptionSet holds what one conversion
 * takes, and RunOptionSet holds what only the command line takes. A caller adds
 * ConversionOptionSet to a QCommandLineParser with addTo, parses, and then calls apply to move the
 * set options into a ConversionRequest; the first refusal comes back as an OptionProblem. Because
 * a job line is read with the same set, its options lie over a request already filled from the
 * command line.
 */
#pragma once
// The options of trimconv-cli as a table: each option's name, value and help text, in the order the
// help lists them, and the step that takes a conversion's options from a parsed command line or job
// line.

#include "cli_options.h"
#include "dialect.h"
#include "mask.h"
#include "option_values.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <vector>

namespace trimconv {

// The options one conversion takes, on the command line and on a job line alike.
struct ConversionOptionSet {
    // X and Y may be negative, since the box may lie partly outside the image. apply hands the
    // value to parseRect, and its width and height are what applyFrames checks a grid against.
    QCommandLineOption rect{
        QStringLiteral("rect"),
        QStringLiteral("Box in image pixels: left, top, width, height. It may start left of or above the image and "
                       "reach past it; pixels outside the image count as white. Default: the whole image."),
        QStringLiteral("X,Y,W,H")};
    // The help's default comes from a default-constructed ConversionSettings, so it follows
    // whatever Target that struct starts with.
    QCommandLineOption target{QStringLiteral("target"),
                              QStringLiteral("Assembler dialect: %1. Default: %2.")
                                  .arg(targetsExplained(), QLatin1String(dialectOf(ConversionSettings().Target).word)),
                              targetWords(QStringLiteral("|"), QStringLiteral("|"))};
    QCommandLineOption mode{
        QStringLiteral("mode"),
        QStringLiteral("mmp: one bit plane, two levels; tcp: two bit planes, four levels. Default: mmp."),
        QStringLiteral("mmp|tcp")};
    // apply refuses a label longer than kMaxLabelBytes and refuses --name beside --name-from-file;
    // an empty value passes both checks and is kept.
    QCommandLineOption name{QStringLiteral("name"),
                            QStringLiteral("Label name, used exactly as given, also when empty. Default: Name."),
                            QStringLiteral("NAME")};
    // The value name is built from toneChoices' bytes read as Latin-1, as are those of --dither,
    // --transparent and --mask.
    QCommandLineOption tone{
        QStringLiteral("tone"),
        QStringLiteral("What a cell's darkness is read from: red (the red component alone) or luma (the colour's "
                       "luminance in linear light). Default: red."),
        QString::fromLatin1(toneChoices().data(), static_cast<qsizetype>(toneChoices().size()))};
    QCommandLineOption dither{
        QStringLiteral("dither"),
        QStringLiteral("Dithering to the device's greys, measured in linear light: none (with luma, the grey nearest "
                       "in lightness), ordered (an 8 x 8 matrix), floyd-steinberg or atkinson (error diffusion over "
                       "the box). Default: none."),
        QString::fromLatin1(ditherChoices().data(), static_cast<qsizetype>(ditherChoices().size()))};
    // A flag that takes no value; apply can only set preparation.invert, never clear it.
    QCommandLineOption invert{QStringLiteral("invert"),
                              QStringLiteral("Convert a negative of the picture (255 minus each colour component).")};
    QCommandLineOption transparent{
        QStringLiteral("transparent"),
        QStringLiteral("What shows through transparent pixels and points outside the image: white or black; a partly "
                       "transparent pixel is blended over it in linear light. Default: white."),
        QString::fromLatin1(backdropChoices().data(), static_cast<qsizetype>(backdropChoices().size()))};
    // pickMask reads the value through parseMask into settings.mask, and apply calls pickMask in
    // its turn.
    QCommandLineOption mask{
        QStringLiteral("mask"),
        QStringLiteral("Also write a mask block NAME_mask after each block, one bit a cell: set where the pixel is "
                       "opaque (alpha 128 or more), or with transparent where it is not; outside the image is "
                       "transparent. The block itself does not change. Default: none."),
        QString::fromLatin1(maskChoices().data(), static_cast<qsizetype>(maskChoices().size()))};
    // A flag; apply sets request.nameFromFile, which a --name on the same line clears. The help
    // gives the same rule as labelFromFileName.
    QCommandLineOption nameFromFile{
        QStringLiteral("name-from-file"),
        QStringLiteral("Take each label from its image's file name, without folder and suffix; characters other "
                       "than letters, digits and _ become _, and a leading digit gets a _ in front.")};
    // Setting it is what marks a request framed. --frame-gap, --frame-order and --frame-count are
    // refused without it, and --image-frame all is refused with it.
    QCommandLineOption frameSize{
        QStringLiteral("frame-size"),
        QStringLiteral("Cut the box (--rect, or the whole image) into frames of W x H pixels, laid from its top-left "
                       "corner; only whole frames count. Frame k (from 0) is written as the block NAME_k, exactly as "
                       "converting its box alone writes it. A box the frames do not fill exactly gets a warning."),
        QStringLiteral("W,H")};
    // parseFrameGap writes the gap into the same FrameGrid that --frame-size fills.
    QCommandLineOption frameGap{QStringLiteral("frame-gap"),
                                QStringLiteral("Pixels between frames side by side and one above the other, with "
                                               "--frame-size. Default: 0,0."),
                                QStringLiteral("X,Y")};
    QCommandLineOption frameOrder{
        QStringLiteral("frame-order"),
        QStringLiteral("With --frame-size, the order of the frames: rows (left to right, then the next row) or "
                       "columns (top to bottom, then the next column). Default: rows."),
        QStringLiteral("rows|columns")};
    // parseFrameCount writes the count into the grid; with --rect, frameCountProblem checks it in
    // applyFrames.
    QCommandLineOption frameCount{
        QStringLiteral("frame-count"),
        QStringLiteral("With --frame-size, convert only the first N frames in order. Default: every whole frame."),
        QStringLiteral("N")};
    // With --font, apply refuses --rect, every frame option, --image-frame, and any box, grid or
    // image frame the request already has. --size, --chars, --chars-from, --cell, --codes and
    // --missing are refused without a font.
    QCommandLineOption font{
        QStringLiteral("font"),
        QStringLiteral(
            "Convert the glyphs of a font instead of an IMAGE: TrueType, OpenType, BDF or PCF (also .pcf.gz). "
            "Glyph k, in code point order, is the block NAME_k, exactly as converting a picture of its "
            "cell (ink black on white, the baseline at the font's ascent) writes it; then NAME_codes, "
            "each glyph's code in two bytes, low byte first, and with --cell proportional NAME_widths, "
            "each glyph's width in a byte."),
        QStringLiteral("FONT")};
    // apply accepts a whole number from 1 to kMaxFontSize; whether a bitmap font has that size is
    // not checked there.
    QCommandLineOption size{QStringLiteral("size"),
                            QStringLiteral("With --font, the pixel size: one the bitmap font has, or 1 to 1024 for "
                                           "an outline font. Default: a bitmap font's only size."),
                            QStringLiteral("PX")};
    // CharSelection::addList reads the list. Because the selection starts empty, a job line's list
    // replaces the command line's instead of adding to it.
    QCommandLineOption chars{
        QStringLiteral("chars"),
        QStringLiteral("With --font, the characters: code points and ranges, comma-separated (65, 0x41, U+3042, "
                       "32-126, U+3040-U+309F), at most U+FFFF. Default: 32-126, unless --chars-from is given."),
        QStringLiteral("LIST")};
    // Kept as a path in request.font.charsFrom; an empty value is refused.
    QCommandLineOption charsFrom{
        QStringLiteral("chars-from"),
        QStringLiteral("With --font, also every character of a UTF-8 text (a game's script); a byte-order mark, "
                       "CR and LF are not characters."),
        QStringLiteral("FILE")};
    // Read by applyFont's word matcher, with case ignored and spaces trimmed, into
    // request.font.cell.
    QCommandLineOption cell{QStringLiteral("cell"),
                            QStringLiteral("With --font, fixed: every cell as wide as the widest advance; "
                                           "proportional: each glyph as wide as its own advance, and the table "
                                           "NAME_widths. Default: fixed."),
                            QStringLiteral("fixed|proportional")};
    QCommandLineOption codes{QStringLiteral("codes"),
                             QStringLiteral("With --font, the codes NAME_codes holds: unicode or shift-jis. "
                                            "Default: unicode."),
                             QStringLiteral("unicode|shift-jis")};
    // The word error sets missingBlank to false, and blank sets it to true.
    QCommandLineOption missing{QStringLiteral("missing"),
                               QStringLiteral("With --font, what a character the font lacks gets: error (the run "
                                              "fails and names it) or blank (a white cell, with a warning). Default: "
                                              "error."),
                               QStringLiteral("error|blank")};
    // parseImageFrame writes request.imageFrame. kNoImageFrame means no frame was asked for, and
    // kAllImageFrames stands for all. applyFrames refuses all beside --frame-size, and applyFont
    // refuses any image frame beside --font.
    QCommandLineOption imageFrame{
        QStringLiteral("image-frame"),
        QStringLiteral("Which frame of an animated or multi-page image to convert, from 0, as a viewer shows it; or "
                       "all: the box in every frame, frame k as the block NAME_k (not with --frame-size). At most "
                       "10000 frames. Default: the image as it opens (its first frame)."),
        QStringLiteral("N|all")};

    // Every conversion option, in the order the help lists them.
    [[nodiscard]] std::vector<const QCommandLineOption*> all() const;

    // Call it once for each parser, since QCommandLineParser does not add a second option with a
    // name it already holds.
    void addTo(QCommandLineParser& parser) const;

    // Takes --mask when it is given; on an unknown word returns the reason.
    [[nodiscard]] OptionProblem pickMask(const QCommandLineParser& parser, MaskPolarity& polarity) const;

    // Overrides the fields of `request` whose options are given; on a bad value returns the reason.
    [[nodiscard]] OptionProblem apply(const QCommandLineParser& parser, ConversionRequest& request) const;

private:
    // The frame options over those of `request`; on a bad value or combination returns the reason.
    [[nodiscard]] OptionProblem applyFrames(const QCommandLineParser& parser, ConversionRequest& request) const;
    // The font options over those of `request`.
    [[nodiscard]] OptionProblem applyFont(const QCommandLineParser& parser, ConversionRequest& request) const;
};

// The options of the command line alone: what a run reads and writes, and --decode.
struct RunOptionSet {
    // Given only on the command line; readJobFile reads the file named in options.jobsPath, and
    // each line's conversion options lie over the command line's.
    QCommandLineOption jobs{
        QStringLiteral("jobs"),
        QStringLiteral("Read one conversion a line from FILE (- for standard input): conversion options, then the "
                       "IMAGE, split and quoted as a POSIX shell splits a line, with no expansion. Lines starting "
                       "with # and blank lines are skipped; relative image paths are relative to FILE's folder; "
                       "options given on the command "
                       "line are the defaults for every line."),
        QStringLiteral("FILE")};
    QCommandLineOption output{
        QStringLiteral("output"),
        QStringLiteral("Write the text to FILE instead of standard output (- is standard output). FILE is "
                       "replaced as a whole and only when every conversion succeeds; a FIFO or device is written "
                       "into. FILE must not be one the run reads."),
        QStringLiteral("FILE")};
    QCommandLineOption depfile{
        QStringLiteral("depfile"),
        QStringLiteral("Also write a Make-style dependency file: the output (or, with standard output, FILE itself) "
                       "depends on the job file and every image read. - is standard output, when the text goes to "
                       "--output."),
        QStringLiteral("FILE")};
    QCommandLineOption preview{
        QStringLiteral("preview"),
        QStringLiteral(
            "Also write the box as the device shows it to FILE.png: 8-bit grey, one pixel per cell, "
            "black, 85, 170 or white; with --mask, grey and alpha. Several frames are drawn 16 a row, in "
            "order, one transparent pixel apart, in grey and alpha. Takes one IMAGE; not with --jobs. - is standard "
            "output, when the text goes to --output."),
        QStringLiteral("FILE.png")};
    // A flag that takes no value: the one positional argument then names the text, and --name and
    // --mask take the meanings this help gives them.
    QCommandLineOption decode{
        QStringLiteral("decode"),
        QStringLiteral("Read text this program wrote (the one argument is then that text file, - for standard "
                       "input) and write the picture of one block as an 8-bit grey PNG, one pixel per cell. --name "
                       "picks the block by its label (default: the first); --output names the PNG file (default: "
                       "standard output). With --mask opaque or transparent, the block NAME_mask is read as its "
                       "mask and the PNG gets alpha 0 where the sprite leaves the screen.")};

    // In the order the help lists them.
    [[nodiscard]] std::vector<const QCommandLineOption*> all() const;
};

// What the help says of the program and of its IMAGE arguments.
[[nodiscard]] QString programDescription();
[[nodiscard]] QString imageArgumentText();

} // namespace trimconv
