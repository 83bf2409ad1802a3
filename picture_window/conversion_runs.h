#pragma once

#include "change.h"
#include "frame_source.h"
#include "load_error.h"
#include "view_model.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QThreadPool;

namespace trimconv {

class Form3;

// What a run of frames made: the blocks of the frames it converted, and why it ended early.
struct FramesOutcome {
    std::string text;
    std::optional<LoadError> error; // a frame that did not decode
    bool whole = false;             // every frame converted
};

// A run of frames, done on a worker: it converts from a copy of what it reads, and tells `done`
// after each frame, going on while `done` answers true.
using FramesWork = std::function<FramesOutcome(const FrameDone& done)>;

// The frames of a box split by `layout` (view cells), read as "変換" reads them now: the view's
// surface `viewSurface` and the picture and scroll position of `model`, copied for the worker.
[[nodiscard]] FramesWork splitWork(const ViewModel& model, const ConversionSettings& settings,
                                   const QImage& viewSurface, const FrameLayout& layout);
// Frames at `cells` (view cells, each of its own size) read as "変換" reads them now, frame k
// labelled NAME_k, then `after` once every frame is converted: a font's glyphs and their tables.
[[nodiscard]] FramesWork placedWork(const ViewModel& model, const ConversionSettings& settings,
                                    const QImage& viewSurface, std::vector<CellBox> cells, std::string after);
// The box (image pixels) in every frame of the picture file at `path`, frame k labelled NAME_k, as
// "変換" writes each with that frame shown.
[[nodiscard]] FramesWork everyFrameWork(const QString& path, const CellBox& box, const ConversionSettings& settings);

// The window's conversions, delivered to the result window in the order they were asked for. A run
// of frames goes on a worker while "変換状況" shows how far it is and offers to stop it; the windows
// stay usable meanwhile. One run of frames at a time: another is refused while one goes. A block
// made meanwhile waits for the run before it.
class ConversionRuns : public QObject {
    Q_OBJECT
public:
    ConversionRuns(ResultSink& results, Form3& progress, QObject* parent = nullptr);
    // Stops the run going and waits for its worker; nothing more is delivered.
    ~ConversionRuns() override;

    // Whether a run of frames goes or waits: a block asked for now would wait behind it.
    [[nodiscard]] bool busy() const { return running_; }

    // Delivers `block` at once, or after the runs asked for before it.
    void deliver(std::string block);
    // Starts `work` on the `count` frames, or refuses it (false) while another run goes.
    bool runFrames(FramesWork work, std::int64_t count);
    // Stops the run going: the blocks it made are dropped; blocks asked for after it still come.
    void stop();

signals:
    // A run ended at a frame that did not decode; its blocks are dropped.
    void failed(const trimconv::LoadError& error);
    // Everything asked for has been delivered.
    void idle();

private:
    void runEnded(FramesOutcome outcome, bool stopped);

    ResultSink& results_;
    Form3& progress_;
    std::deque<std::string> waiting_; // blocks asked for while the run goes, in order
    bool running_ = false;
    std::unique_ptr<QThreadPool> worker_;
    // Set to stop the run going; each run has its own, so a stopped run's worker cannot stop the next.
    std::shared_ptr<std::atomic<bool>> stopping_;
    // The percentage last sent to the bar, so the worker sends each step once.
    std::shared_ptr<std::atomic<int>> shownPercent_;
};

} // namespace trimconv
