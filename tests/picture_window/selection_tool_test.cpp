// The selection tool with no widgets: what each mouse event does to the box, which outlines it
// asks the view to invert and in what order, and what the read-outs and the preview are told.
#include "selection_tool.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using trimconv::Form1Variables;
using trimconv::SelectionTool;
using trimconv::ToolStep;
using Outline = std::array<std::int16_t, 4>;
using Size = ToolStep::SizeReadOut;

// Steps separated by ';' in view pixels: "D1 x y" presses the buttons of mask 1 (left) or 2
// (right), "U1 x y" releases them, "M x y" moves. Returns the last step.
ToolStep play(SelectionTool& tool, const std::string& script) {
    // Splits the script on ';' and plays each step in order; only what the final step returns is
    // kept, so each expectation in the table is about the last event alone.
    ToolStep last;
    std::istringstream steps(script);
    std::string step;
    while (std::getline(steps, step, ';')) {
        std::istringstream words(step);
        std::string what;
        float x = 0;
        float y = 0;
        // Steps that do not parse as a word and two numbers are skipped, such as the empty piece
        // after the trailing "; " of kBox.
        if (!(words >> what >> x >> y)) {
            continue;
        }
        // The digit after 'D' or 'U' becomes the button mask ('1' gives 1). Any word not starting
        // with 'D' or 'U' counts as a move.
        if (what[0] == 'D') {
            last = tool.MouseDown(what[1] - '0', x, y);
        } else if (what[0] == 'U') {
            last = tool.MouseUp(what[1] - '0', x, y);
        } else {
            last = tool.MouseMove(x, y);
        }
    }
    return last;
}

// One rule of the tool: the state it leaves behind and what the last event returned. SelState in
// the table is -1 while a band is being drawn, 1 for a finished box and 0 for none.
struct ToolCase {
    const char* rule;
    std::string script;
    Outline corners; // StartX, StartY, EndX, EndY after the script
    int SelState;
    int Moving;
    std::vector<Outline> outlines; // inverted by the last step, in order
    Size size;
    bool boxChanged;
};

// A box from cell (10, 10) to (20, 15), drawn as a hovering pointer draws it.
const std::string kBox = "M 40 40; D1 40 40; M 80 60; U1 80 60; ";

// The expected cells are the view pixel divided by 4 and rounded down: 40 gives 10, 83 gives 20,
// -9 gives -3. A grabbed box instead moves by its step rounded half to even: 54 - 48 = 6 pixels is
// 1.5 cells, which becomes 2.
const ToolCase kCases[] = {
    {"a left press starts a one-cell band",
     "M 40 40; D1 40 40",
     {10, 10, 0, 0},
     -1,
     0,
     {{10, 10, 10, 10}},
     Size::Kept,
     true},
    {"a move while drawing erases the band at the old pointer cell and draws it at the new",
     "M 40 40; D1 40 40; M 80 60",
     {10, 10, 0, 0},
     -1,
     0,
     {{10, 10, 10, 10}, {10, 10, 20, 15}},
     Size::Shown,
     true},
    {"a release orders the corners and shows the finished box's size",
     "M 80 60; D1 80 60; M 40 40; U1 40 40",
     {10, 10, 20, 15},
     1,
     0,
     {},
     Size::Finished,
     true},
    {"a click that draws nothing leaves an empty box and says so",
     kBox + "M 120 120; D1 120 120; U1 120 120",
     {30, 30, 30, 30},
     1,
     0,
     {},
     Size::Finished,
     true},
    {"a press inside a complete box grabs it and draws nothing",
     kBox + "D1 48 48",
     {10, 10, 20, 15},
     1,
     1,
     {},
     Size::Kept,
     true},
    {"a press on the far edge cell grabs the box too", kBox + "D1 83 63", {10, 10, 20, 15}, 1, 1, {}, Size::Kept, true},
    {"a grabbed box moves by the step rounded half to even, erased then drawn",
     kBox + "D1 48 48; M 54 48",
     {12, 10, 22, 15},
     1,
     1,
     {{10, 10, 20, 15}, {12, 10, 22, 15}},
     Size::Kept,
     true},
    {"a grabbed box let go stays where it was dropped",
     kBox + "D1 48 48; M 54 48; U1 54 48",
     {12, 10, 22, 15},
     1,
     0,
     {},
     Size::Kept,
     true},
    {"a press outside a complete box erases it and starts a band",
     kBox + "M 120 120; D1 120 120",
     {30, 30, 20, 15},
     -1,
     0,
     {{10, 10, 20, 15}, {30, 30, 30, 30}},
     Size::Kept,
     true},
    {"a right press erases the box and clears the size read-out",
     kBox + "D2 0 0",
     {-1, -1, 20, 15},
     0,
     0,
     {{10, 10, 20, 15}},
     Size::Cleared,
     true},
    {"a right release changes nothing", kBox + "U2 0 0", {10, 10, 20, 15}, 1, 0, {}, Size::Kept, false},
    {"a move with no box moves only the pointer", "M 100 100", {-1, -1, 0, 0}, 0, 0, {}, Size::Kept, false},
    {"a band dragged past the view's top-left gives negative cells",
     "M 40 40; D1 40 40; M -9 -1; U1 -9 -1",
     {-3, -1, 10, 10},
     1,
     0,
     {},
     Size::Finished,
     true},
};

void PrintTo(const ToolCase& c, std::ostream* out) {
    *out << c.rule;
}

class SelectionToolTable : public testing::TestWithParam<ToolCase> {};

TEST_P(SelectionToolTable, EventsGiveTheBoxTheOutlinesAndTheReadOuts) {
    const ToolCase& c = GetParam();
    Form1Variables v;
    SelectionTool tool(v);
    const ToolStep last = play(tool, c.script);
    EXPECT_EQ((Outline{v.sel.StartX, v.sel.StartY, v.sel.EndX, v.sel.EndY}), c.corners);
    EXPECT_EQ(v.sel.SelState, c.SelState);
    EXPECT_EQ(v.Moving, c.Moving);
    EXPECT_EQ(last.outlines, c.outlines);
    EXPECT_EQ(last.size, c.size);
    EXPECT_EQ(last.boxChanged, c.boxChanged);
}

// Builds each test name from the rule text, with every character that is not a letter or digit
// turned into '_', because gtest accepts only such characters in names.
INSTANTIATE_TEST_SUITE_P(Rules, SelectionToolTable, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.rule; *p != '\0'; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) != 0 ? *p : '_';
    }
    return name;
});

// While a band is drawn, shownBox runs from the pressed cell to the pointer cell, unordered: (10,
// 10) to (20 / 4, 100 / 4) = (5, 25). After the release the corners come back ordered, and a right
// press leaves nothing shown.
TEST(SelectionToolShownBox, TheBandRunsToThePointerAndNoBoxShowsNothing) {
    Form1Variables v;
    SelectionTool tool(v);
    EXPECT_FALSE(tool.shownBox().has_value());
    play(tool, "M 40 40; D1 40 40; M 20 100");
    ASSERT_TRUE(tool.shownBox().has_value());
    EXPECT_EQ((Outline{tool.shownBox()->StartX, tool.shownBox()->StartY, tool.shownBox()->EndX, tool.shownBox()->EndY}),
              (Outline{10, 10, 5, 25}));
    play(tool, "U1 20 100");
    EXPECT_EQ((Outline{tool.shownBox()->StartX, tool.shownBox()->StartY, tool.shownBox()->EndX, tool.shownBox()->EndY}),
              (Outline{5, 10, 10, 25}));
    play(tool, "D2 0 0");
    EXPECT_FALSE(tool.shownBox().has_value());
}

} // namespace
