/*
 * Runs a FrameSource frame by frame: each box becomes a selection, its label renames a copy of the
 * settings, and change writes that frame's block to the sink.
 */
#include "frame_source.h"

namespace trimconv {

std::int64_t changeFrames(FrameSource& source, const ConversionSettings& settings, ProgressDisplay& progress,
                          ResultSink& sink, const FrameDone& done) {
    ConversionSettings frameSettings = settings;
    const std::int64_t count = source.count();
    for (std::int64_t k = 0; k < count; ++k) {
        const SourceFrame frame = source.frame(k);
        if (frame.pixels == nullptr) {
            // The frames before k are converted; this one is not counted.
            return k;
        }
        Selection sel = selectionOf(frame.box);
        frameSettings.name = source.label(settings.name, k);
        change(sel, frameSettings, *frame.pixels, progress, sink);
        if (done && !done(k + 1)) {
            return k + 1;
        }
    }
    return count;
}

} // namespace trimconv
