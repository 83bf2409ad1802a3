// A job line's options over the command line's defaults, and labels made from file names.
#include "cli_options.h"
#include "cli_words.h"

#include <gtest/gtest.h>

#include <string>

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
    }
}

} // namespace
} // namespace trimconv
