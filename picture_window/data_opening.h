#pragma once

#include "form1_services.h"
#include "frame_grid.h"
#include "mask.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace trimconv {

// A block of assembler data read back as a picture, with what converts it again the same way.
struct OpenedData {
    QImage picture; // over white where a mask leaves the cell to the screen
    QString label;
    std::int16_t ColorMode = 0;
    // With a mask block NAME_mask of the same size and target: the picture with the cells it leaves
    // out transparent (Format_ARGB32), and the polarity it was read in; otherwise null and none.
    QImage alpha;
    MaskPolarity mask = MaskPolarity::None;
    // Blocks NAME_0 … NAME_n opened as one animation: the picture is their sheet (frameSheet's
    // places, white between frames), `label` is NAME, and this grid over the whole picture gives
    // the frames back in order. The alpha is there when every frame has its mask block.
    std::optional<FrameGrid> frames;
};

// Reads assembler data the conversion writes and, when it holds several blocks, asks which to
// take; blocks NAME_0 … NAME_n of one size, target and colour mode are offered as one animation
// too, after the single blocks. A file that does not read gets a warning over `window` (titled `caption`). Nothing when
// it did not read or the user cancelled. A mask block beside the chosen one is read in the polarity its data shows
// (the one under which no drawn cell is hidden), so the sprite keeps its outline; when that is not `polarity` (none
// counts as opaque), or when neither fits and `polarity` is kept, a note over `window` says so.
[[nodiscard]] std::optional<OpenedData> openDataFile(QWidget* window, const QString& caption, const QString& path,
                                                     const Form1Services::LabelChooser& chooseLabel,
                                                     MaskPolarity polarity = MaskPolarity::None);

} // namespace trimconv
