// Job lines split as a shell splits them, a job line's options over the command line's defaults,
// labels made from file names, and dependency rules as Make reads them.
#include "byte_names.h"
#include "cli_failure_messages.h"
#include "cli_options.h"
#include "cli_words.h"
#include "depfile.h"
#include "job_file.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace trimconv {
namespace {

TEST(LabelFromFileName, KeepsLettersDigitsAndUnderscoresOfTheBaseName) {
    const std::pair<const char*, const char*> cases[] = {
        {"sprites/player.bmp", "player"},
        {"ship 2.bmp", "ship_2"},
        {"/abs/dir.v1/tile.set.png", "tile_set"},       // only the last suffix goes
        {"9 lives.bmp", "_9_lives"},                    // a label cannot start with a digit
        {"\xE7\x94\xBB\xE5\x83\x8F.bmp", "__"},         // one '_' a character, not a byte
        {"caf\xC3\xA9-\xF0\x9F\x98\x80.gif", "caf___"}, // also outside the 16-bit range
        {".bmp", "_"},
        {"Already_OK", "Already_OK"},
    };
    for (const auto& [path, label] : cases) {
        EXPECT_EQ(labelFromFileName(QString::fromUtf8(path)), label) << path;
    }
}

TEST(ParseJobLine, LineOptionsOverrideTheDefaultsAndTheRestStay) {
    ConversionRequest defaults;
    defaults.settings.Zoom = 4;
    defaults.settings.Target = 1;
    defaults.settings.ColorMode = 1;
    defaults.settings.name = "Default";
    defaults.wholeImage = false;
    defaults.rectX = 1;
    defaults.rectY = 2;
    defaults.rectWidth = 3;
    defaults.rectHeight = 4;

    const CliOptions kept = parseJobLine(words({"a.bmp"}), defaults);
    ASSERT_EQ(kept.action, CliOptions::Action::Convert) << kept.message.toStdString();
    ASSERT_EQ(kept.jobs.size(), 1U);
    const ConversionRequest& same = kept.jobs.front().request;
    EXPECT_EQ(kept.jobs.front().imagePath, QStringLiteral("a.bmp"));
    EXPECT_EQ(same.settings.Target, 1);
    EXPECT_EQ(same.settings.ColorMode, 1);
    EXPECT_EQ(same.settings.Zoom, 4);
    EXPECT_EQ(same.settings.name, "Default");
    EXPECT_FALSE(same.wholeImage);
    EXPECT_EQ(same.rectHeight, 4);

    const CliOptions changed = parseJobLine(
        words({"--target", "ruputer", "--rect", "5,6,7,8", "--name-from-file", "dir/my sprite.png"}), defaults);
    ASSERT_EQ(changed.action, CliOptions::Action::Convert) << changed.message.toStdString();
    const ConversionRequest& own = changed.jobs.front().request;
    EXPECT_EQ(own.settings.Target, 0);
    EXPECT_EQ(own.settings.ColorMode, 1);
    EXPECT_EQ(own.rectX, 5);
    EXPECT_EQ(own.rectHeight, 8);
    EXPECT_EQ(own.settings.name, "my_sprite");

    // The command line's preparation is every line's default; a line sets its own.
    defaults.settings.preparation.tone = Tone::Luma;
    defaults.settings.preparation.invert = true;
    const Preparation inherited = parseJobLine(words({"a.bmp"}), defaults).jobs.front().request.settings.preparation;
    EXPECT_TRUE((inherited == Preparation{Tone::Luma, Dither::None, true, Backdrop::White}));
    const Preparation mixed =
        parseJobLine(words({"--dither", "floyd-steinberg", "--transparent", "black", "--tone", "red", "a.bmp"}),
                     defaults)
            .jobs.front()
            .request.settings.preparation;
    EXPECT_TRUE((mixed == Preparation{Tone::Red, Dither::FloydSteinberg, true, Backdrop::Black}));

    // So is its mask.
    defaults.settings.mask = MaskPolarity::Opaque;
    EXPECT_EQ(parseJobLine(words({"a.bmp"}), defaults).jobs.front().request.settings.mask, MaskPolarity::Opaque);
    EXPECT_EQ(parseJobLine(words({"--mask", "none", "a.bmp"}), defaults).jobs.front().request.settings.mask,
              MaskPolarity::None);

    // A line's own --name wins over --name-from-file given on the command line.
    defaults.nameFromFile = true;
    EXPECT_EQ(parseJobLine(words({"a.bmp"}), defaults).jobs.front().request.settings.name, "a");
    EXPECT_EQ(parseJobLine(words({"--name", "mine", "a.bmp"}), defaults).jobs.front().request.settings.name, "mine");
}

TEST(ParseJobLine, RejectsWhatACommandLineWouldAndWhatOnlyItMayHold) {
    struct BadLine {
        std::initializer_list<const char*> line;
        const char* mentions;
    };
    const BadLine cases[] = {
        {{}, "IMAGE"},
        {{"a.bmp", "b.bmp"}, "IMAGE"},
        {{""}, "IMAGE"},
        {{"--mode", "cmyk", "a.bmp"}, "--mode"},
        {{"--dither", "diffuse", "a.bmp"}, "--dither"},
        {{"--transparent", "clear", "a.bmp"}, "--transparent"},
        {{"--mask", "and", "a.bmp"}, "--mask"},
        {{"--rect", "0,0,0,1", "a.bmp"}, "--rect"},
        {{"--name", "x", "--name-from-file", "a.bmp"}, "--name-from-file"},
        {{"--output", "x.s", "a.bmp"}, "output"},
        {{"--jobs", "more.jobs", "a.bmp"}, "jobs"},
        {{"--help", "a.bmp"}, "help"},
    };
    for (const auto& [line, mentions] : cases) {
        const CliOptions parsed = parseJobLine(words(line), ConversionRequest());
        EXPECT_EQ(parsed.action, CliOptions::Action::UsageError) << mentions;
        EXPECT_TRUE(parsed.message.contains(QLatin1String(mentions))) << parsed.message.toStdString();
        // The fault a job file reports carries the problem as data and words it the same.
        EXPECT_NE(parsed.problem.fault, OptionFault::None) << mentions;
        EXPECT_EQ(failureText(JobLineFault{QStringLiteral("l.jobs:3"), LineSplit::Words, parsed.problem}),
                  QStringLiteral("l.jobs:3: ") + parsed.message);
    }
}

struct SplitCase {
    const char* rule;
    QByteArray line;
    QStringList words; // empty with `refused`
    bool refused = false;
};

TEST(SplitJobLine, SplitsAsAPosixShellWithoutExpanding) {
    const SplitCase cases[] = {
        {"spaces and tabs separate words", "--name  a\tb.bmp", words({"--name", "a", "b.bmp"})},
        {"double quotes keep spaces", "--name \"my sprite\" \"ship 2.bmp\"",
         words({"--name", "my sprite", "ship 2.bmp"})},
        {"quotes inside a word", "\"--name=x y\" a.bmp", words({"--name=x y", "a.bmp"})},
        {"single quotes keep everything", "'2nd ship.bmp' '\\n\"'", words({"2nd ship.bmp", "\\n\""})},
        {"a backslash keeps the next character", "ship\\ 2.bmp a\\'b", words({"ship 2.bmp", "a'b"})},
        {"in double quotes a backslash escapes only \" \\ $ `", "\"a\\\"b\\c\"", words({"a\"b\\c"})},
        {"quoted pieces join", "a'b'\"c\"", words({"abc"})},
        {"an empty quoted word stays", "--name '' a.bmp", words({"--name", "", "a.bmp"})},
        {"nothing is expanded", "$HOME ~ *.bmp $(ls) `ls`", words({"$HOME", "~", "*.bmp", "$(ls)", "`ls`"})},
        {"a comment ends the line", "a.bmp # the player", words({"a.bmp"})},
        {"an open single quote", "'a.bmp", {}, true},
        {"an open double quote", "--name \"x a.bmp", {}, true},
        // QProcess::splitCommand read three double quotes as one literal quote; a shell reads an empty
        // quoted piece, then a quote that opens.
        {"three double quotes are no literal quote", "--name \"\"\"x\"\"\" a.bmp", words({"--name", "x", "a.bmp"})},
        {"a literal quote is escaped", "--name \\\"x\\\" a.bmp", words({"--name", "\"x\"", "a.bmp"})},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE(c.rule);
        QStringList split;
        const LineSplit problem = splitJobLine(c.line, split);
        EXPECT_EQ(problem, c.refused ? LineSplit::OpenQuote : LineSplit::Words);
        EXPECT_EQ(split, c.words);
    }
}

TEST(SplitJobLine, RefusesMoreWordsThanALineMayHold) {
    QStringList split;
    EXPECT_EQ(splitJobLine(QByteArray("a ").repeated(32), split), LineSplit::Words);
    EXPECT_EQ(split.size(), 32);
    EXPECT_EQ(splitJobLine(QByteArray("a ").repeated(33), split), LineSplit::TooManyWords);
    EXPECT_TRUE(split.isEmpty());
    EXPECT_TRUE(failureText(JobLineFault{QStringLiteral("l.jobs:1"), LineSplit::TooManyWords, {}})
                    .contains(QLatin1String("32")));
}

TEST(MakeDependencyRule, EscapesNamesAsMakeReadsThem) {
    const std::pair<const char*, const char*> cases[] = {
        {"plain.bmp", "plain.bmp"},
        {"a b.bmp", "a\\ b.bmp"},
        {"a:b.bmp", "a\\:b.bmp"},
        {"C:/sprites/a.bmp", "C\\:/sprites/a.bmp"},
        {"cost $5.bmp", "cost\\ $$5.bmp"},
        {"#2.bmp", "\\#2.bmp"},
        // A backslash before a space is doubled, or Make would read it as escaping the space's escape.
        {"a\\ b.bmp", "a\\\\\\ b.bmp"},
        {"a\\\\ b.bmp", "a\\\\\\\\\\ b.bmp"},
        // A backslash elsewhere stays as it is.
        {"dir\\name.bmp", "dir\\name.bmp"},
        // What both read as it is.
        {"50%(1)[2!~,@+{}.bmp", "50%(1)[2!~,@+{}.bmp"},
        {"caf\xC3\xA9.bmp", "caf\xC3\xA9.bmp"},
    };
    for (const auto& [name, word] : cases) {
        std::optional<DepfileName> problem;
        EXPECT_EQ(makeDependencyRule(QStringLiteral("out.s"), {QString::fromUtf8(name)}, problem),
                  std::string("out.s: \\\n ") + word + "\n")
            << name;
        EXPECT_FALSE(problem);
    }
}

// What Make or Ninja cannot read, escaped or not, is refused with the name and what is at fault:
// Make takes ';' for a recipe and '=' for a variable, '[...]' and '*' for patterns; Ninja's depfile
// reader ends a name at a control character or at ; * ? | " ' & ` ^ < >, and at a final ':'.
TEST(MakeDependencyRule, RefusesWhatMakeOrNinjaCannotRead) {
    using Problem = DepfileName::Problem;
    const std::tuple<const char*, Problem, char16_t> cases[] = {
        {"two\nlines.bmp", Problem::LineBreak, u'\n'},
        {"cr\r.bmp", Problem::LineBreak, u'\r'},
        {"tab\there.bmp", Problem::Character, u'\t'},
        {"a\x01"
         "b.bmp",
         Problem::Character, u'\x01'},
        {"a;b.bmp", Problem::Character, u';'},
        {"a=b.bmp", Problem::Character, u'='},
        {"a*b.bmp", Problem::Character, u'*'},
        {"a?b.bmp", Problem::Character, u'?'},
        {"a|b.bmp", Problem::Character, u'|'},
        {"a\"b.bmp", Problem::Character, u'"'},
        {"a'b.bmp", Problem::Character, u'\''},
        {"a&b.bmp", Problem::Character, u'&'},
        {"a`b.bmp", Problem::Character, u'`'},
        {"a^b.bmp", Problem::Character, u'^'},
        {"a<b>.bmp", Problem::Character, u'<'},
        {"a[12].bmp", Problem::Character, u'['},
        {"ends in a colon:", Problem::FinalCharacter, u':'},
        {"ends in a backslash\\", Problem::FinalCharacter, u'\\'},
        {"a\\:b.bmp", Problem::BackslashBefore, u':'},
        {"a\\#b.bmp", Problem::BackslashBefore, u'#'},
        {"a\\$b.bmp", Problem::BackslashBefore, u'$'},
    };
    for (const auto& [name, kind, character] : cases) {
        SCOPED_TRACE(name);
        for (const bool asTarget : {false, true}) {
            const QString file = QString::fromUtf8(name);
            std::optional<DepfileName> problem;
            EXPECT_EQ(asTarget ? makeDependencyRule(file, {QStringLiteral("a.bmp")}, problem)
                               : makeDependencyRule(QStringLiteral("out.s"), {QStringLiteral("a.bmp"), file}, problem),
                      "");
            ASSERT_TRUE(problem);
            EXPECT_EQ(problem->name, file);
            EXPECT_EQ(problem->problem, kind);
            EXPECT_EQ(problem->character, QChar(character));
        }
    }
}

// Names are bytes: any byte sequence, UTF-8 or not, comes back as it was given.
TEST(ByteNames, EveryByteSequenceComesBackAsGiven) {
    const QByteArray cases[] = {
        "plain.bmp",
        "caf\xC3\xA9.bmp",                   // UTF-8
        "caf\xE9.bmp",                       // Latin-1
        "\xFF\xFE\x80",                      // no UTF-8 at all
        "\xED\xB2\x80",                      // a surrogate written in UTF-8, which UTF-8 forbids
        "\xC0\xAF",                          // an overlong '/'
        "\xE0\x80\xAF",                      // an overlong '/' in three bytes
        "\xF0\x80\x80\xAF",                  // an overlong '/' in four bytes
        "\xE0\xA0\x80 \xF0\x90\x80\x80",     // the lowest three- and four-byte characters, whole
        "\xF0\x90\x82\x80 and \xF0\x90\x82", // U+10080 whole, then cut short
        "\xF4\x90\x80\x80",                  // past U+10FFFF
    };
    for (const QByteArray& bytes : cases) {
        EXPECT_EQ(bytesOfName(nameFromBytes(bytes)), bytes) << bytes.toHex(' ').toStdString();
    }
    EXPECT_EQ(nameFromBytes("caf\xC3\xA9"), QStringLiteral("caf\u00E9")) << "UTF-8 reads as text";
    EXPECT_EQ(nameFromBytes("caf\xE9").size(), 4) << "a byte that is not UTF-8 is one code unit";
}

} // namespace
} // namespace trimconv
