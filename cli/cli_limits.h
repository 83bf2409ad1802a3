#pragma once
// The bounds of everything the command line reads, in one place: each is checked before the input
// is kept, so no input can grow the run without limit. The README states them.

#include "box_rule.h"
#include "picture_limits.h"

#include <cstdint>

namespace trimconv {

// A job file: its size, one line, the words of a line, and the conversions of a whole run.
inline constexpr std::int64_t kMaxJobFileBytes = 4 * 1024 * 1024;
inline constexpr std::int64_t kMaxJobLineBytes = 8192; // a path of PATH_MAX bytes and every option
inline constexpr int kMaxJobLineWords = 32;
inline constexpr std::int64_t kMaxJobs = 65536;

// A font file, and a --chars-from text: far past the largest Japanese fonts and scripts.
inline constexpr std::int64_t kMaxFontBytes = std::int64_t{64} * 1024 * 1024;
inline constexpr std::int64_t kMaxCharsTextBytes = std::int64_t{64} * 1024 * 1024;

// A label (--name), so every header line the run writes stays within the data text's line bound.
inline constexpr std::int64_t kMaxLabelBytes = 1024;

// A box (box_rule.h): the cells of the largest image trimconv reads. Its text, at most 403 MB in
// Ruputer TCP, is the largest block a run holds at once. The cells of a whole run, every box
// together, are kMaxRunCells (box_rule.h): converting and writing them stays within about 30
// seconds, where a job file of tiny lines could otherwise ask for days.

// Text to decode: every text trimconv writes for a box of kMaxBoxCells with a label of
// kMaxLabelBytes fits.
inline constexpr std::int64_t kMaxDataTextBytes = std::int64_t{512} * 1024 * 1024;
inline constexpr std::int64_t kMaxDataLineBytes = 4096;

// libpng's own limit on a side; a picture past it is refused before it is made.
inline constexpr std::int64_t kMaxPngSide = 1000000;

// A name or value quoted in a message: longer ones keep their start and end around "...".
inline constexpr int kMaxShownNameChars = 200;

} // namespace trimconv
