#pragma once

#include <QImage>
#include <QList>
#include <QPoint>
#include <QString>

#include <cstdint>
#include <optional>

namespace trimconv {

// Where a frame lies in the picture: its top-left in image pixels.
struct FramePlace {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

// What the preview states beside the picture. Sizes are in cells; zero means no selection.
struct PreviewFacts {
    std::int64_t x = 0; // the box's top-left in image pixels
    std::int64_t y = 0;
    // Frames of a split box played, each where it lies (frame k at framePlaces[k]); empty where each
    // frame shown lies at the box's x and y, as the box in every frame of a file does.
    QList<FramePlace> framePlaces;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t bands = 0;      // bytes per plane = width * bands
    int planes = 1;              // 1 in MMP, 2 in TCP
    bool headerWraps = false;    // a Ruputer header cannot hold this size
    bool reachesOutside = false; // part of the box lies outside the image
    bool emptyName = false;
    std::int64_t frames = 0; // frames of a split box (width and height are one frame's); 0 when not split
    QString labelWarning;    // why an assembler refuses the label; empty when it takes it
};

// How long a sheet's frames show in the preview, in milliseconds: to start with, and the range.
inline constexpr int kDefaultFrameDelay = 100;
inline constexpr int kShortestFrameDelay = 10;
inline constexpr int kLongestFrameDelay = 10000;

// A picture with what the preview says about it.
struct PreviewContent {
    QImage picture; // one grey pixel per cell; null when there is nothing to show
    PreviewFacts facts;
    // Several frames, played in place of `picture`: each in one grey pixel per cell, and how long
    // each shows in milliseconds (none: the speed set in the window).
    QList<QImage> frames;
    QList<int> delays;
    // The frame of `frames` the main window shows (a file's frame stepped to), or -1: paused, the
    // preview shows that one.
    int shownFrame = -1;
    // A font's glyphs: the sample text set in them, one grey pixel per cell (null for no text);
    // nothing where the frames are not a font's, and the sample line stays hidden.
    std::optional<QImage> sample;
};

} // namespace trimconv
