#include "preview_plumbing.h"

#include "device_picture.h"
#include "dialect.h"
#include "frame_player.h"
#include "frame_source.h"
#include "label_messages.h"
#include "picture_view.h"
#include "warning_box.h"
#include "window_layout.h"
#include "window_settings.h"

#include <QDockWidget>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace trimconv {

namespace {

// Boxes of more cells than this are described but not drawn, so the preview keeps up with the mouse.
constexpr std::int64_t kPreviewCellLimit = std::int64_t{2048} * 2048;
// A split box of more frames than this is described but not played.
constexpr std::int64_t kPreviewFrameLimit = 4096;
// The preview redraws at most once in this many milliseconds, about a screen refresh.
constexpr qint64 kPreviewFrameMs = 16;
// A docked preview's width where the screen has the room: a picture beside the "調整" panel.
constexpr int kPreferredWidth = 720;
// The smallest preview worth opening where the screen has no more room: a picture, its size line
// and the panel's toggle.
constexpr QSize kSmallestPreview(96, 160);

QRect onScreen(const QWidget& widget) {
    return {widget.mapToGlobal(QPoint(0, 0)), widget.size()};
}

// The parts of the main window a first preview must leave in sight: its menu bar, and its view
// with the scroll bars beside it.
QList<QRect> partsToKeepUncovered(const QWidget& owner) {
    QList<QRect> parts;
    if (const auto* menus = owner.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly)) {
        parts.append(onScreen(*menus));
    }
    if (const auto* view = owner.findChild<PictureView*>()) {
        QRect shown = onScreen(*view);
        const QList<QScrollBar*> bars =
            view->parentWidget()->findChildren<QScrollBar*>(QString(), Qt::FindDirectChildrenOnly);
        for (const QScrollBar* bar : bars) {
            shown |= onScreen(*bar);
        }
        parts.append(shown);
    }
    return parts;
}

// The window manager's frame around a window: the owner's, as the preview will get the same.
QMargins frameMargins(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}

} // namespace

namespace {

// The device's picture of `box` as a conversion of it sees it.
QImage devicePicture(const Selection& box, const ConversionSettings& settings, const PixelSource& pixels) {
    const LevelImage levels = deviceLevels(box, settings, pixels);
    // With a mask the cells the sprite leaves to the screen show as see-through.
    return settings.mask == MaskPolarity::None ? levelsPicture(levels)
                                               : levelsPicture(levels, coveredCells(box, pixels, settings.Zoom));
}

// The facts every preview states: the empty name and the label's warning, whatever is selected.
PreviewContent labelledContent(const ConversionInput& input, bool emptyName) {
    PreviewContent content;
    content.facts.emptyName = emptyName;
    content.facts.labelWarning =
        labelWarningText(checkLabel(input.settings().name, deviceTarget(input.settings().Target)));
    return content;
}

// The facts of a block of `size` whose top-left cell is at `origin`.
void stateBlock(PreviewFacts& facts, const BlockSize& size, const QPoint& origin, const ConversionSettings& settings) {
    facts.x = origin.x();
    facts.y = origin.y();
    facts.width = size.width;
    facts.height = size.height;
    facts.bands = size.bands;
    facts.planes = size.planes;
    facts.headerWraps = headerWraps(dialectOf(settings.Target), size.width, size.height);
}

} // namespace

PreviewContent previewContent(const ConversionInput& input, const std::optional<Selection>& box, bool emptyName,
                              const std::optional<FrameLayout>& frames) {
    PreviewContent content = labelledContent(input, emptyName);
    if (!box) {
        return content;
    }
    const std::int64_t width = std::abs(std::int64_t{box->EndX} - box->StartX);
    const std::int64_t height = std::abs(std::int64_t{box->EndY} - box->StartY);
    if (width == 0 || height == 0) {
        return content;
    }
    const ConversionSettings& settings = input.settings();
    const BlockSize size = frames ? blockSize(frames->grid.width, frames->grid.height, settings.ColorMode)
                                  : blockSize(width, height, settings.ColorMode);
    PreviewFacts& facts = content.facts;
    stateBlock(facts, size, input.boxOrigin(*box), settings);
    facts.reachesOutside = input.reachesOutside(*box);
    if (frames) {
        facts.frames = frames->count;
        // The frames are drawn while they hold no more cells than one large box would.
        if (frames->count <= kPreviewFrameLimit && size.width * size.height <= kPreviewCellLimit / frames->count) {
            SheetFrames source(input.pixels(), *frames);
            for (std::int64_t k = 0; k < source.count(); ++k) {
                const SourceFrame frame = source.frame(k);
                content.frames.append(devicePicture(selectionOf(frame.box), settings, *frame.pixels));
                // The frame's cells lie where the box's do, shifted as the frame is within the box.
                facts.framePlaces.append(
                    {facts.x + frame.box.x - frames->box.x, facts.y + frame.box.y - frames->box.y});
            }
        }
        return content;
    }
    if (size.width * size.height <= kPreviewCellLimit) {
        content.picture = devicePicture(*box, settings, input.pixels());
    }
    return content;
}

PreviewContent placedPreviewContent(const ConversionInput& input, const std::vector<CellBox>& cells, bool emptyName) {
    PreviewContent content = labelledContent(input, emptyName);
    PreviewFacts& facts = content.facts;
    const ConversionSettings& settings = input.settings();
    if (cells.empty()) {
        return content;
    }
    // The facts of the widest frame: every frame is as high, and no frame is wider.
    const auto widest = std::max_element(cells.begin(), cells.end(),
                                         [](const CellBox& a, const CellBox& b) { return a.width < b.width; });
    const BlockSize size = blockSize(widest->width, widest->height, settings.ColorMode);
    stateBlock(facts, size, input.boxOrigin(selectionOf(cells.front())), settings);
    facts.frames = static_cast<std::int64_t>(cells.size());
    const auto count = static_cast<std::int64_t>(cells.size());
    if (count <= kPreviewFrameLimit && size.width * size.height <= kPreviewCellLimit / count) {
        PlacedFrames source(input.pixels(), cells);
        for (std::int64_t k = 0; k < count; ++k) {
            const SourceFrame frame = source.frame(k);
            content.frames.append(devicePicture(selectionOf(frame.box), settings, *frame.pixels));
            const QPoint place = input.boxOrigin(selectionOf(frame.box));
            facts.framePlaces.append({place.x(), place.y()});
        }
    }
    return content;
}

QImage sampleLine(const QList<QImage>& glyphs, const std::vector<char32_t>& chars, const QString& text) {
    QList<const QImage*> line;
    int width = 0;
    int height = 0;
    for (const char32_t c : text.toUcs4()) {
        const auto at = std::lower_bound(chars.begin(), chars.end(), c);
        const auto k = at - chars.begin();
        if (at == chars.end() || *at != c || k >= glyphs.size()) {
            continue;
        }
        line.append(&glyphs.at(static_cast<qsizetype>(k)));
        width += line.constLast()->width();
        height = std::max(height, line.constLast()->height());
    }
    if (line.isEmpty()) {
        return {};
    }
    QImage sample(width, height, QImage::Format_ARGB32);
    sample.fill(Qt::white);
    int x = 0;
    for (const QImage* glyph : line) {
        const QImage cell = glyph->convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < cell.height(); ++y) {
            std::copy_n(reinterpret_cast<const QRgb*>(cell.constScanLine(y)), cell.width(),
                        reinterpret_cast<QRgb*>(sample.scanLine(y)) + x);
        }
        x += cell.width();
    }
    return sample;
}

PreviewPlumbing::PreviewPlumbing(QMainWindow* owner, const QString& caption, ContentSource current)
    : QObject(owner), owner_(owner), caption_(caption), current_(std::move(current)), window_(new PreviewWindow),
      dock_(new QDockWidget(owner)), timer_(new QTimer(this)) {
    // Docked on the right, the preview never covers the main window; floated, it is the user's to place.
    dock_->setObjectName(QStringLiteral("previewDock"));
    dock_->setWindowTitle(window_->windowTitle());
    dock_->setAllowedAreas(Qt::RightDockWidgetArea);
    dock_->setWidget(window_);
    owner_->addDockWidget(Qt::RightDockWidgetArea, dock_);
    dock_->hide();
    dock_->installEventFilter(this);
    connect(dock_, &QDockWidget::topLevelChanged, this, [this](bool floating) {
        if (floating) {
            keepOnScreen(*dock_);
        } else if (dock_->isVisible()) {
            widenOwner(std::min(dockWidth_, roomBeside()));
        }
    });
    timer_->setObjectName(QStringLiteral("previewTimer"));
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &PreviewPlumbing::refresh);
    window_->setAdjustmentShown(WindowSettings::previewAdjustmentShown());
    connect(window_, &PreviewWindow::adjustmentToggled, this, &WindowSettings::rememberPreviewAdjustmentShown);
    window_->setFrameDelay(WindowSettings::frameDelay());
    connect(window_, &PreviewWindow::frameDelayChanged, this, &WindowSettings::rememberFrameDelay);
}

void PreviewPlumbing::changed() {
    if (!window_->isVisible() || timer_->isActive()) {
        return;
    }
    // The first change after a pause shows on the next pass of the event loop; a stream of mouse
    // moves redraws the preview once a frame, so the box itself never waits for it.
    const qint64 since = clock_.isValid() ? clock_.elapsed() : kPreviewFrameMs;
    timer_->start(static_cast<int>(std::clamp<qint64>(kPreviewFrameMs - since, 0, kPreviewFrameMs)));
}

void PreviewPlumbing::refresh() {
    timer_->stop();
    clock_.start();
    const PreviewContent content = current_();
    window_->showContent(content);
}

void PreviewPlumbing::setOpen(bool open) {
    if (!open) {
        dock_->hide();
        return;
    }
    refresh();
    if (!placed_) {
        place();
        placed_ = true;
    }
    dock_->show();
    dock_->raise();
    if (dock_->isFloating()) {
        keepOnScreen(*dock_);
    } else {
        widenOwner(std::min(dockWidth_, roomBeside()));
    }
}

void PreviewPlumbing::hideWithOwner() {
    // Hidden, not closed: closed() stays for the user's own closing.
    dock_->hide();
}

int PreviewPlumbing::roomBeside() const {
    const QScreen* screen = owner_->screen();
    if (screen == nullptr) {
        return QWIDGETSIZE_MAX;
    }
    // The owner's frame less its client area and the dock: the window manager's frame and the
    // client area, which keep their widths whatever the dock's.
    const int kept = owner_->frameGeometry().width() - owner_->width() + owner_->centralWidget()->width();
    const int separator = owner_->style()->pixelMetric(QStyle::PM_DockWidgetSeparatorExtent, nullptr, owner_);
    return screen->availableGeometry().width() - kept - separator;
}

void PreviewPlumbing::widenOwner(int width) {
    width = std::max(width, dock_->minimumSizeHint().width());
    // The owner's size is fixed to its layout's, which asks the dock for its preferred size: as
    // wide as given, no higher than the client area.
    window_->setPreferredSize(QSize(width, owner_->centralWidget()->height()));
    owner_->resizeDocks({dock_}, {width}, Qt::Horizontal);
    owner_->layout()->activate();
    keepOnScreen(*owner_);
}

void PreviewPlumbing::rememberPlace() {
    WindowSettings::rememberPreviewFloating(dock_->isFloating());
    if (dock_->isFloating()) {
        WindowSettings::rememberPreviewGeometry(dock_->geometry());
    }
}

void PreviewPlumbing::place() {
    const QScreen* screen = owner_->screen();
    if (screen == nullptr) {
        return;
    }
    // Sizes as the window will show them: a style's polish can change its controls' sizes.
    window_->ensurePolished();
    // The panel is folded where the window is too narrow to hold it beside the picture; the
    // remembered choice stands for a wider window.
    const bool panelChosen = window_->adjustmentShown();
    window_->setAdjustmentShown(false);
    const QSize foldedMinimum = dock_->minimumSizeHint().expandedTo(kSmallestPreview);
    window_->setAdjustmentShown(true);
    const int panelWidth = dock_->minimumSizeHint().width();

    const QRect available = screen->availableGeometry();
    const QRect remembered = WindowSettings::previewGeometry();
    const int room = roomBeside();
    int width = 0;
    if (WindowSettings::previewFloating() && remembered.isValid() && available.intersects(remembered)) {
        dock_->setFloating(true);
        dock_->setGeometry(remembered);
        width = remembered.width();
    } else if (room >= foldedMinimum.width()) {
        width = std::clamp(kPreferredWidth, foldedMinimum.width(), room);
        dock_->setFloating(false);
        dockWidth_ = width;
    } else {
        // No room for the dock beside the main window: floating, where its menus and view stay in sight.
        const QMargins margins = frameMargins(*owner_);
        const QRect frame = firstPlace(owner_->frameGeometry(), partsToKeepUncovered(*owner_),
                                       window_->sizeHint().grownBy(margins), foldedMinimum.grownBy(margins), available);
        dock_->setFloating(true);
        dock_->setGeometry(
            QRect(frame.topLeft() + QPoint(margins.left(), margins.top()), frame.size().shrunkBy(margins)));
        width = dock_->width();
    }
    window_->setAdjustmentShown(panelChosen && width >= panelWidth);
}

bool PreviewPlumbing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == dock_) {
        if (event->type() == QEvent::Hide) {
            rememberPlace();
        } else if (event->type() == QEvent::Close) {
            emit closed();
        }
    }
    return QObject::eventFilter(watched, event);
}

void PreviewPlumbing::save(const Form1Services::FileChooser& choose) {
    const PreviewContent content = current_();
    window_->showContent(content);
    const auto warn = [this](const QString& text) {
        showWarning(owner_, caption_, QStringLiteral("previewError"), text);
    };
    if (content.picture.isNull() && content.frames.isEmpty()) {
        warn(content.facts.width > 0 ? tr("範囲が大きすぎるため、保存できません。") : tr("範囲が選択されていません。"));
        return;
    }
    const QString path = choose ? choose(owner_) : QString();
    if (path.isEmpty()) {
        return;
    }
    const QString error = window_->savePicture(path);
    if (!error.isEmpty()) {
        warn(error);
    }
}

} // namespace trimconv
