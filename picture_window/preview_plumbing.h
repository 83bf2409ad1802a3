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
#include <vector>

class QDockWidget;
class QMainWindow;
class QTimer;
class QWidget;

namespace trimconv {

// What the preview shows for `box` (view cells, any corner order; nothing when there is no box):
// the picture and the warnings come from `input`, the same object "変換" reads. A box split into
// `frames` (view cells) shows each frame as its own conversion sees it, in order.
[[nodiscard]] PreviewContent previewContent(const ConversionInput& input, const std::optional<Selection>& box,
                                            bool emptyName, const std::optional<FrameLayout>& frames = std::nullopt);

// What the preview shows for frames at `cells` (view cells, each of its own size; a font's glyphs):
// each frame as its own conversion sees it, in order, and where it lies in the picture.
[[nodiscard]] PreviewContent placedPreviewContent(const ConversionInput& input, const std::vector<CellBox>& cells,
                                                  bool emptyName);

// `text` set in `glyphs` (glyph k the device's picture of character chars[k], chars sorted), each
// glyph as wide as its picture, side by side: the sample line of a font's preview. Characters
// without a glyph are left out; null when none is left.
[[nodiscard]] QImage sampleLine(const QList<QImage>& glyphs, const std::vector<char32_t>& chars, const QString& text);

// The main window's preview: the window itself, docked on the owner's right (the user may float
// it), a frame throttle so a stream of changes redraws it at most once a frame, and saving. It asks
// `current` for what to show, so whatever changes the conversion's input (the box, the settings,
// an adjustment panel) only needs to call changed().
class PreviewPlumbing : public QObject {
    Q_OBJECT
public:
    using ContentSource = std::function<PreviewContent()>;

    // The window is docked in `owner`; warnings show over it titled `caption`.
    PreviewPlumbing(QMainWindow* owner, const QString& caption, ContentSource current);

    [[nodiscard]] PreviewWindow* window() const { return window_; }
    // The dock that holds the window, beside the owner's client area or floating.
    [[nodiscard]] QDockWidget* dock() const { return dock_; }

    // Something the preview shows may have changed: it follows within a frame.
    void changed();
    // Shows or hides the window; an opened window shows the current content at once.
    void setOpen(bool open);
    // Hides the window without counting it as closed by the user, as the owner closes.
    void hideWithOwner();
    // Asks for a file through `choose` and saves the current content at one pixel per cell,
    // whether the window is open or not.
    void save(const Form1Services::FileChooser& choose);

signals:
    // The user closed the window by its frame.
    void closed();

protected:
    // Tells when the user closes the dock, and remembers its place whenever it hides.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    // The first time the window opens in a run: floating where it was last floated, or docked as
    // wide as it was, as wide as the screen leaves beside the owner at most. Floating, where the
    // screen leaves no room for the dock, in the room that leaves the owner's menus and view in sight.
    void place();
    // Docked: the owner widened to hold the dock at `width` and kept whole on its screen.
    void widenOwner(int width);
    void rememberPlace();
    // The widest the dock may be beside the owner's client area on the owner's screen.
    [[nodiscard]] int roomBeside() const;

    QMainWindow* owner_;
    QString caption_;
    ContentSource current_;
    PreviewWindow* window_ = nullptr; // inside dock_
    QDockWidget* dock_ = nullptr;
    QTimer* timer_ = nullptr;
    QElapsedTimer clock_; // since the preview was last redrawn
    bool placed_ = false;
    int dockWidth_ = 0; // docked, the width the dock opens at
};

} // namespace trimconv
