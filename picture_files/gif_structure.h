#pragma once
// The blocks of a GIF walked without decoding: where each picture starts, the area it claims and
// how it is drawn, so the frames can be counted and bounded before a pixel is decoded.

#include <QtGlobal>

#include <vector>

namespace trimconv::loading {

class FileBytes;

struct GifImage {
    qint64 at = 0;  // the image descriptor's first byte
    qint64 end = 0; // past the end of its data (the zero block that closes it)
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int disposal = 0;     // 0-3 from the graphic control before it (0 without one; 4-7 read as 0)
    int transparent = -1; // the index that leaves what is under it showing; -1: none
    int delayMs = 100;    // how long it shows (see walkGif)
    bool cut = false;     // the file ends before the picture's data does
};

struct GifStructure {
    int screenWidth = 0; // the logical screen every frame is composed on
    int screenHeight = 0;
    bool globalTable = false;             // the file has a colour table for every picture without its own
    qint64 background = -1;               // the background colour from it as 0xRRGGBB; -1: its index is past the table
    qint64 images = 0;                    // pictures that start in the file
    std::vector<GifImage> kept;           // the first of them, as many as walkGif was asked to keep
    long long decodedPixels = 0;          // what composing every frame works through (see walkGif)
    bool allOnScreen = true;              // no picture claims more pixels than the screen holds
    qint64 largestRestoredToPrevious = 0; // pixels of the largest area kept aside for "restore to previous"
};

// Walks the file from its start. Keeps the first `keep` pictures; `countAll` false stops there. A frame costs the
// screen it is composed on or the area its picture claims, whichever is larger. The delay is the graphic control's (0
// and 1 hundredths read as 10, as browsers do), carried on to a picture without one.
[[nodiscard]] GifStructure walkGif(FileBytes& file, qint64 keep, bool countAll = true);

} // namespace trimconv::loading
