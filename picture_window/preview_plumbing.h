#pragma once

#include "conversion_input.h"
#include "form1_services.h"
#include "frame_grid.h"
#include "preview_window.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QTimer;
class QWidget;

namespace trimconv {

// What the preview shows for `box` (view cells, any corner order; nothing when there is no box):
// the picture and the warnings come from `input`, the same object "変換" reads. A box split into
// `frames` (view cells) shows each frame as its own conversion sees it, in order.
[[nodiscard]] PreviewContent previewContent(const ConversionInput& input, const std::optional<Selection>& box,
                                            bool emptyName, const std::optional<FrameLayout>& frames = std::nullopt);

// The main window's preview: the window itself, a frame throttle so a stream of changes redraws it
// at most once a frame, and saving. It asks `current` for what to show, so whatever changes the
// conversion's input (the box, the settings, an adjustment panel) only needs to call changed().
class PreviewPlumbing : public QObject {
    Q_OBJECT
public:
    using ContentSource = std::function<PreviewContent()>;

    // The window belongs to `owner`; warnings show over it titled `caption`.
    PreviewPlumbing(QWidget* owner, const QString& caption, ContentSource current);

    [[nodiscard]] PreviewWindow* window() const { return window_; }

    // Something the preview shows may have changed: it follows within a frame.
    void changed();
    // Shows or hides the window; an opened window shows the current content at once.
    void setOpen(bool open);
    // Asks for a file through `choose` and saves the current content at one pixel per cell,
    // whether the window is open or not.
    void save(const Form1Services::FileChooser& choose);

signals:
    // The user closed the window by its frame.
    void closed();

protected:
    // Remembers the window's place whenever it hides.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // The first time the window opens in a run: where it was last, or beside the owner; on a
    // screen without room beside it, smaller, where the owner's menus and view stay in sight.
    void place();

    QWidget* owner_;
    QString caption_;
    ContentSource current_;
    PreviewWindow* window_ = nullptr; // a child window of the owner
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_; // since the preview was last redrawn
    bool placed_ = false;
};

} // namespace trimconv
