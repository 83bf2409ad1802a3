#include "preview_window.h"

#include "adjustment_panel.h"
#include "device_picture.h"
#include "frame_grid.h"
#include "mask_panel.h"

#include <QAction>
#include <QBrush>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace trimconv {

namespace {

// `part` of `picture` magnified `factor` times, nearest neighbour, cell by cell. Qt scales an
// image in fixed-point steps that drift at large factors (at 166 a cell came out 167 pixels wide
// beside one of 165), so a whole factor is drawn here, and only the part that is exposed.
QImage magnifiedPart(const QImage& picture, int factor, const QRect& part) {
    QImage out(part.size(), picture.format());
    for (int y = 0; y < part.height(); ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(picture.constScanLine((part.y() + y) / factor));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < part.width(); ++x) {
            line[x] = source[(part.x() + x) / factor];
        }
    }
    return out;
}

// Light squares of two greys, eight pixels a side, as picture programs show transparency.
QBrush checkerboard() {
    QImage tile(16, 16, QImage::Format_RGB32);
    tile.fill(QColor(0xF2, 0xF2, 0xF2));
    QPainter painter(&tile);
    painter.fillRect(0, 0, 8, 8, QColor(0xC4, 0xC4, 0xC4));
    painter.fillRect(8, 8, 8, 8, QColor(0xC4, 0xC4, 0xC4));
    return QBrush(tile);
}

// The zoom keys' factors: whole ones above 1, where every cell is a square of whole pixels, and
// fractions of a whole count of cells per pixel below.
constexpr std::array<double, 19> kZoomLadder = {
    1.0 / 16, 1.0 / 12, 1.0 / 8, 1.0 / 6, 1.0 / 4, 1.0 / 3, 1.0 / 2, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64};
// Zooming in stops before a side of the picture would pass this many screen pixels.
constexpr int kLargestShownSide = 1 << 17;
// A factor read back from the ladder or from a division is compared with this much slack.
constexpr double kFactorSlack = 1e-9;
// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;
// Narrower than this, the panel's toggle goes under the size line rather than beside it.
constexpr int kNarrowWindow = 240;
// The least width a wrapped line of text asks for: a long label name or size must not widen the
// window, which without a window manager nobody could narrow again.
constexpr int kNarrowestLine = 32;

QLabel* makeWarning(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(QStringLiteral("⚠ ") + text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setMinimumWidth(kNarrowestLine);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB0, 0x20, 0x00));
    label->setPalette(palette);
    label->hide();
    return label;
}

// The overlap of each source cell with each of `shown` equal parts of `cells` cells, in units of
// 1 / (cells * shown) of the whole: part p covers [p * cells, (p + 1) * cells), cell c covers
// [c * shown, (c + 1) * shown). Whole numbers, so the weights of a part add up to exactly `cells`.
struct Span {
    int first = 0;            // the first cell the part covers
    std::vector<int> weights; // from `first` on
};

std::vector<Span> spans(int cells, int shown) {
    std::vector<Span> parts(static_cast<std::size_t>(shown));
    for (int p = 0; p < shown; ++p) {
        const std::int64_t begin = std::int64_t{p} * cells;
        const std::int64_t end = begin + cells;
        Span& span = parts[static_cast<std::size_t>(p)];
        span.first = static_cast<int>(begin / shown);
        for (std::int64_t c = span.first; c * shown < end; ++c) {
            const std::int64_t overlap = std::min(end, (c + 1) * shown) - std::max(begin, c * shown);
            span.weights.push_back(static_cast<int>(overlap));
        }
    }
    return parts;
}

} // namespace

double previewFitFactor(QSize picture, QSize area) {
    if (picture.isEmpty() || area.isEmpty()) {
        return 1;
    }
    const double exact = std::min(static_cast<double>(area.width()) / picture.width(),
                                  static_cast<double>(area.height()) / picture.height());
    // Whole factors keep every cell a square of whole pixels; below 1 only the exact fit shows it all.
    return exact >= 1 ? std::floor(exact + kFactorSlack) : exact;
}

double previewZoomStep(double factor, int steps) {
    for (; steps > 0; --steps) {
        const auto larger = std::find_if(kZoomLadder.begin(), kZoomLadder.end(),
                                         [factor](double rung) { return rung > factor * (1 + kFactorSlack); });
        if (larger == kZoomLadder.end()) {
            break;
        }
        factor = *larger;
    }
    for (; steps < 0; ++steps) {
        const auto smaller = std::find_if(kZoomLadder.rbegin(), kZoomLadder.rend(),
                                          [factor](double rung) { return rung < factor * (1 - kFactorSlack); });
        if (smaller == kZoomLadder.rend()) {
            break;
        }
        factor = *smaller;
    }
    return factor;
}

QSize previewShownSize(QSize picture, double factor) {
    if (picture.isEmpty()) {
        return {};
    }
    return {std::max(1, static_cast<int>(std::lround(picture.width() * factor))),
            std::max(1, static_cast<int>(std::lround(picture.height() * factor)))};
}

QImage previewShrunkWithAlpha(const QImage& picture, QSize size) {
    if (!picture.hasAlphaChannel()) {
        return previewShrunk(picture, size);
    }
    // Means of grey weighed by opacity, and of opacity: a see-through cell lends no grey.
    const QImage straight = picture.convertToFormat(QImage::Format_ARGB32);
    QImage weighed(straight.size(), QImage::Format_Grayscale8);
    QImage opacity(straight.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < straight.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
        uchar* w = weighed.scanLine(y);
        uchar* o = opacity.scanLine(y);
        for (int x = 0; x < straight.width(); ++x) {
            o[x] = static_cast<uchar>(qAlpha(in[x]));
            w[x] = static_cast<uchar>((qGray(in[x]) * qAlpha(in[x]) + 127) / 255);
        }
    }
    const QImage greys = previewShrunk(weighed, size);
    const QImage alphas = previewShrunk(opacity, size);
    QImage shrunk(size, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < size.height(); ++y) {
        const uchar* g = greys.constScanLine(y);
        const uchar* a = alphas.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(shrunk.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grey = std::min<int>(g[x], a[x]); // premultiplied: never more than the alpha
            out[x] = qRgba(grey, grey, grey, a[x]);
        }
    }
    return shrunk;
}

QImage previewShrunk(const QImage& greys, QSize size) {
    if (greys.isNull() || size.isEmpty()) {
        return {};
    }
    const QImage source = greys.convertToFormat(QImage::Format_Grayscale8);
    const int cellsWide = source.width();
    const int cellsHigh = source.height();
    const std::vector<Span> across = spans(cellsWide, size.width());
    const std::vector<Span> down = spans(cellsHigh, size.height());

    // Across first: each row's sums, each weighted cellsWide in all.
    std::vector<std::int64_t> rows(static_cast<std::size_t>(cellsHigh) * size.width());
    for (int y = 0; y < cellsHigh; ++y) {
        const uchar* line = source.constScanLine(y);
        std::int64_t* row = rows.data() + static_cast<std::size_t>(y) * size.width();
        for (int x = 0; x < size.width(); ++x) {
            const Span& span = across[static_cast<std::size_t>(x)];
            std::int64_t sum = 0;
            for (std::size_t i = 0; i < span.weights.size(); ++i) {
                sum += std::int64_t{line[span.first + static_cast<int>(i)]} * span.weights[i];
            }
            row[x] = sum;
        }
    }
    // Then down, to means weighted cellsWide * cellsHigh, rounded to the nearest grey.
    const std::int64_t whole = std::int64_t{cellsWide} * cellsHigh;
    QImage shrunk(size, QImage::Format_Grayscale8);
    for (int y = 0; y < size.height(); ++y) {
        const Span& span = down[static_cast<std::size_t>(y)];
        uchar* line = shrunk.scanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            std::int64_t sum = 0;
            for (std::size_t i = 0; i < span.weights.size(); ++i) {
                const std::size_t row = static_cast<std::size_t>(span.first) + i;
                sum +=
                    rows[row * static_cast<std::size_t>(size.width()) + static_cast<std::size_t>(x)] * span.weights[i];
            }
            line[x] = static_cast<uchar>((sum + whole / 2) / whole);
        }
    }
    return shrunk;
}

QString previewSizeText(const PreviewFacts& facts) {
    // A full-width space between the two sizes, as Japanese text separates phrases.
    // The counts go in as %n, so the English says "1 plane" and "1 frame".
    QString text = PreviewWindow::tr("X %1, Y %2, %3 × %4 ピクセル　%5 × %6 バイト × %n 面", nullptr, facts.planes)
                       .arg(facts.x)
                       .arg(facts.y)
                       .arg(facts.width)
                       .arg(facts.height)
                       .arg(facts.width)
                       .arg(facts.bands);
    if (facts.frames > 0) {
        text += PreviewWindow::tr("　コマ %n 個", nullptr, static_cast<int>(facts.frames));
    }
    return text;
}

QImage frameSheet(const QList<QImage>& frames) {
    if (frames.isEmpty()) {
        return {};
    }
    const int width = frames.constFirst().width();
    const int height = frames.constFirst().height();
    const auto [sheetWidth, sheetHeight] = sheetSize(frames.size(), width, height);
    QImage sheet(static_cast<int>(sheetWidth), static_cast<int>(sheetHeight), QImage::Format_ARGB32);
    if (sheet.isNull()) {
        return {};
    }
    // Between frames: see-through white, the lightest level, as nothing drawn is.
    sheet.fill(QColor(255, 255, 255, 0));
    for (qsizetype k = 0; k < frames.size(); ++k) {
        const QImage frame = frames.at(k).convertToFormat(QImage::Format_ARGB32);
        const auto [left, top] = sheetOrigin(k, width, height);
        const int across = std::min(frame.width(), width);
        for (int y = 0; y < std::min(frame.height(), height); ++y) {
            const auto* from = reinterpret_cast<const QRgb*>(frame.constScanLine(y));
            auto* to = reinterpret_cast<QRgb*>(sheet.scanLine(static_cast<int>(top) + y)) + left;
            std::copy(from, from + across, to);
        }
    }
    return sheet;
}

QString previewZoomText(double factor, bool fitting) {
    const double percent = factor * 100;
    // Tenths where whole per cents would say too little, as 1/12 (8.3 %) and 1/16 (6.2 %) do.
    const QString number = percent >= 10 ? QString::number(std::floor(percent + kFactorSlack))
                                         : QString::number(std::floor(percent * 10 + kFactorSlack) / 10);
    return PreviewWindow::tr("表示 %1%%2").arg(number, fitting ? PreviewWindow::tr("（全体）") : QString());
}

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("previewPicture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPicture::setPicture(const QImage& picture, const QString& placeholder) {
    // A zoom chosen for a box holds while the box moves or its settings change; a box of another
    // size shows whole again.
    if (picture.size() != picture_.size()) {
        zoom_.reset();
    }
    picture_ = picture;
    placeholder_ = placeholder;
    painted_ = picture_.convertToFormat(picture_.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                   : QImage::Format_RGB32);
    shrunk_ = QImage();
    updateMinimumSize();
    update();
    emit shownChanged();
}

QSize PreviewPicture::area() const {
    return size().shrunkBy(QMargins(kMargin, kMargin, kMargin, kMargin)).expandedTo(QSize(0, 0));
}

double PreviewPicture::factor() const {
    return zoom_ ? *zoom_ : previewFitFactor(picture_.size(), area());
}

void PreviewPicture::setZoom(std::optional<double> factor) {
    zoom_ = factor;
    updateMinimumSize();
    update();
    emit shownChanged();
}

void PreviewPicture::updateMinimumSize() {
    // Fitted, the picture follows the scroll area; zoomed, it may need scrolling.
    if (picture_.isNull() || !zoom_) {
        setMinimumSize(0, 0);
        return;
    }
    setMinimumSize(previewShownSize(picture_.size(), *zoom_).grownBy(QMargins(kMargin, kMargin, kMargin, kMargin)));
}

QRect PreviewPicture::pictureRect() const {
    if (picture_.isNull()) {
        return {};
    }
    const QSize shown = previewShownSize(picture_.size(), factor());
    return {
        QPoint(std::max(kMargin, (width() - shown.width()) / 2), std::max(kMargin, (height() - shown.height()) / 2)),
        shown};
}

void PreviewPicture::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // A background that is neither white nor black, so the picture's own edges stay visible.
    painter.fillRect(event->rect(), palette().color(QPalette::Mid));
    if (picture_.isNull()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, placeholder_);
        return;
    }
    const QRect shown = pictureRect();
    // A frame in a colour that is no device grey, just outside the picture: a single cell, or cells
    // close to the background's grey, still show where the box ends.
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(shown.adjusted(-1, -1, 0, 0));

    // Cells a mask leaves to the screen show the usual sign of transparency through them.
    if (picture_.hasAlphaChannel()) {
        painter.fillRect(shown, checkerboard());
    }

    const qreal ratio = devicePixelRatioF();
    const QSize device(static_cast<int>(std::lround(shown.width() * ratio)),
                       static_cast<int>(std::lround(shown.height() * ratio)));
    if (device.width() >= picture_.width() && device.height() >= picture_.height()) {
        // A device pixel or more for every cell: nearest neighbour keeps each cell's exact grey, and
        // at a whole factor every cell becomes a crisp square.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        const int whole = picture_.width() > 0 ? shown.width() / picture_.width() : 1;
        if (whole <= 1 || shown.size() != picture_.size() * whole) {
            painter.drawImage(shown, painted_);
            return;
        }
        const QRect part = event->rect().intersected(shown);
        if (!part.isEmpty()) {
            painter.drawImage(part.topLeft(), magnifiedPart(painted_, whole, part.translated(-shown.topLeft())));
        }
        return;
    }
    // Fewer device pixels than cells: each pixel shows the mean of the cells it covers, so no cell
    // vanishes and a dithered area keeps its light.
    if (shrunk_.size() != device) {
        shrunk_ = previewShrunkWithAlpha(picture_, device);
        shrunk_.setDevicePixelRatio(ratio);
    }
    painter.drawImage(shown, shrunk_);
}

void PreviewPicture::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    emit shownChanged();
}

void PreviewPicture::wheelEvent(QWheelEvent* event) {
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
        // The scroll area scrolls.
        event->ignore();
        return;
    }
    // A touchpad turns in small parts of a notch: they add up to steps.
    wheelAngle_ += event->angleDelta().y();
    const int steps = wheelAngle_ / kWheelNotch;
    wheelAngle_ -= steps * kWheelNotch;
    if (steps != 0) {
        emit wheelZoom(steps, event->position().toPoint());
    }
    event->accept();
}

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("previewWindow"));
    setWindowTitle(tr("プレビュー"));

    picture_ = new PreviewPicture;
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(picture_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    connect(picture_, &PreviewPicture::shownChanged, this, &PreviewWindow::updateSizeLine);
    connect(picture_, &PreviewPicture::wheelZoom, this,
            [this](int steps, QPoint position) { zoomBy(steps, picture_->mapTo(scroll_->viewport(), position)); });

    // The keys, and the picture's context menu that shows them.
    const auto addZoom = [this](const QString& text, const char* name, QList<QKeySequence> keys,
                                void (PreviewWindow::*act)()) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setToolTip(tr("%1（%2）").arg(text, action->shortcut().toString(QKeySequence::NativeText)));
        connect(action, &QAction::triggered, this, act);
        addAction(action);
        picture_->addAction(action);
    };
    // Ctrl+= too: on most keyboards "+" needs Shift, and "=" shares its key.
    addZoom(tr("拡大"), "zoomIn", {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)},
            &PreviewWindow::zoomIn);
    addZoom(tr("縮小"), "zoomOut", {QKeySequence::ZoomOut}, &PreviewWindow::zoomOut);
    addZoom(tr("全体を表示"), "zoomToFit", {QKeySequence(Qt::CTRL | Qt::Key_0)}, &PreviewWindow::zoomToFit);
    picture_->setContextMenuPolicy(Qt::ActionsContextMenu);
    picture_->setToolTip(
        tr("選んだ範囲を機器に映るとおりに拡大して見せます。Ctrl+ホイールか右クリックのメニューで拡大、縮小します"));

    size_ = new QLabel(this);
    size_->setObjectName(QStringLiteral("previewSize"));
    size_->setToolTip(tr("範囲の位置と大きさ、変換したデータのバイト数と面の数、表示の倍率"));
    size_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A narrow window, as at twice the scale on a small screen, wraps the line rather than widening.
    size_->setWordWrap(true);
    size_->setMinimumWidth(kNarrowestLine);

    adjustmentToggle_ = new QToolButton(this);
    adjustmentToggle_->setObjectName(QStringLiteral("adjustmentToggle"));
    adjustmentToggle_->setText(tr("調整"));
    adjustmentToggle_->setToolTip(tr("「調整」を表示するか、たたんで絵を広く見せます"));
    adjustmentToggle_->setCheckable(true);
    adjustmentToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connect(adjustmentToggle_, &QToolButton::clicked, this, [this](bool shown) {
        setAdjustmentShown(shown);
        emit adjustmentToggled(shown);
    });

    headerWrapWarning_ =
        makeWarning(this, QStringLiteral("headerWrapWarning"),
                    tr("幅か高さが 256 を超えています。Ruputer の見出しには下 2 桁しか書かれません。"));
    outsideWarning_ = makeWarning(this, QStringLiteral("outsideWarning"),
                                  tr("枠が画像の外にはみ出しています。はみ出した所は画像の色になりません。"));
    emptyNameWarning_ = makeWarning(this, QStringLiteral("emptyNameWarning"), tr("ラベル名が空です。"));
    labelWarning_ = makeWarning(this, QStringLiteral("labelWarning"), QString());

    // Lines under the picture, as wide as it, wrapped: a warning takes height only while it is there.
    auto* warnings = new QVBoxLayout;
    warnings->setContentsMargins(0, 0, 0, 0);
    warnings->addWidget(headerWrapWarning_);
    warnings->addWidget(outsideWarning_);
    warnings->addWidget(emptyNameWarning_);
    warnings->addWidget(labelWarning_);
    warnings_ = new QWidget(this);
    warnings_->setLayout(warnings);

    // The frames' player: back, play or pause, forward, the frame's number and a sheet's speed.
    frameTimer_ = new QTimer(this);
    frameTimer_->setObjectName(QStringLiteral("frameTimer"));
    frameTimer_->setSingleShot(true);
    connect(frameTimer_, &QTimer::timeout, this, [this] { stepFrame(1); });
    const auto makeButton = [this](const char* name, QStyle::StandardPixmap icon, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(name));
        button->setIcon(style()->standardIcon(icon));
        button->setToolTip(tip);
        return button;
    };
    backButton_ = makeButton("frameBack", QStyle::SP_MediaSkipBackward, tr("前のコマ"));
    playButton_ = makeButton("framePlay", QStyle::SP_MediaPause, tr("一時停止"));
    forwardButton_ = makeButton("frameForward", QStyle::SP_MediaSkipForward, tr("次のコマ"));
    connect(backButton_, &QToolButton::clicked, this, [this] { stepFrame(-1); });
    connect(forwardButton_, &QToolButton::clicked, this, [this] { stepFrame(1); });
    connect(playButton_, &QToolButton::clicked, this, [this] { setPlaying(!playing_); });
    frameNumber_ = new QLabel(this);
    frameNumber_->setObjectName(QStringLiteral("frameNumber"));
    delay_ = new QSpinBox(this);
    delay_->setObjectName(QStringLiteral("frameDelay"));
    delay_->setRange(kShortestFrameDelay, kLongestFrameDelay);
    delay_->setSingleStep(10);
    delay_->setValue(kDefaultFrameDelay);
    delay_->setSuffix(tr(" ミリ秒"));
    delay_->setToolTip(tr("1 コマを表示する時間"));
    connect(delay_, &QSpinBox::valueChanged, this, [this](int milliseconds) { emit frameDelayChanged(milliseconds); });
    auto* playerRow = new QHBoxLayout;
    playerRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget* control : std::initializer_list<QWidget*>{backButton_, playButton_, forwardButton_, frameNumber_}) {
        playerRow->addWidget(control);
    }
    playerRow->addStretch(1);
    playerRow->addWidget(new QLabel(tr("速さ:"), this));
    playerRow->addWidget(delay_);
    player_ = new QWidget(this);
    player_->setObjectName(QStringLiteral("framePlayer"));
    player_->setLayout(playerRow);
    player_->hide();

    bottom_ = new QBoxLayout(QBoxLayout::LeftToRight);
    bottom_->addWidget(size_, 1);
    bottom_->addWidget(adjustmentToggle_, 0, Qt::AlignRight | Qt::AlignBottom);

    auto* column = new QVBoxLayout;
    column->addWidget(scroll_, 1);
    column->addWidget(player_);
    column->addWidget(warnings_);
    column->addLayout(bottom_);

    // The side column: "調整" and the mask, folded away together. It scrolls rather than setting
    // the window's least height, so a short window keeps the picture.
    auto* sideContent = new QWidget;
    adjustment_ = new AdjustmentPanel(sideContent);
    mask_ = new MaskPanel(sideContent);
    auto* sideColumn = new QVBoxLayout(sideContent);
    sideColumn->setContentsMargins(0, 0, 0, 0);
    sideColumn->addWidget(adjustment_);
    sideColumn->addWidget(mask_);
    sideColumn->addStretch(1);
    auto* side = new QScrollArea(this);
    side->setObjectName(QStringLiteral("previewSide"));
    side->setWidget(sideContent);
    side->setWidgetResizable(true);
    side->setFrameShape(QFrame::NoFrame);
    side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    side->setMinimumWidth(sideContent->sizeHint().width() + side->verticalScrollBar()->sizeHint().width());
    side_ = side;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(column, 1);
    layout->addWidget(side_);

    setAdjustmentShown(true);
    resize(720, 540);
    showPicture(QImage(), PreviewFacts{});
}

void PreviewWindow::showContent(const PreviewContent& content) {
    if (content.frames.size() > 1) {
        showFrames(content.frames, content.delays, content.facts);
    } else {
        showPicture(content.frames.size() == 1 ? content.frames.constFirst() : content.picture, content.facts);
    }
}

void PreviewWindow::showFrames(const QList<QImage>& frames, const QList<int>& delays, const PreviewFacts& facts) {
    if (frames.size() != frames_.size()) {
        currentFrame_ = 0;
    }
    frames_ = frames;
    delays_ = delays;
    // The delays are the file's own when it gives them; a sheet's is the speed set here.
    delay_->setEnabled(delays_.isEmpty());
    player_->setVisible(!frames_.isEmpty());
    currentFrame_ = std::clamp(currentFrame_, 0, std::max(0, static_cast<int>(frames_.size()) - 1));
    showFacts(frames_.isEmpty() ? QImage() : frames_.at(currentFrame_), facts);
    showFrame(currentFrame_);
    if (!frameTimer_->isActive()) {
        scheduleNextFrame();
    }
}

void PreviewWindow::showFrame(int k) {
    if (frames_.isEmpty()) {
        return;
    }
    const int count = static_cast<int>(frames_.size());
    currentFrame_ = ((k % count) + count) % count;
    picture_->setPicture(frames_.at(currentFrame_), QString());
    frameNumber_->setText(tr("コマ %1 / %2").arg(currentFrame_ + 1).arg(count));
    updateSizeLine();
}

void PreviewWindow::scheduleNextFrame() {
    frameTimer_->stop();
    if (!playing_ || frames_.size() < 2) {
        return;
    }
    const int delay = currentFrame_ < delays_.size() ? delays_.at(currentFrame_) : delay_->value();
    frameTimer_->start(std::max(delay, kShortestFrameDelay));
}

void PreviewWindow::setPlaying(bool play) {
    playing_ = play;
    playButton_->setIcon(style()->standardIcon(play ? QStyle::SP_MediaPause : QStyle::SP_MediaPlay));
    playButton_->setToolTip(play ? tr("一時停止") : tr("再生"));
    scheduleNextFrame();
}

void PreviewWindow::stepFrame(int steps) {
    showFrame(currentFrame_ + steps);
    scheduleNextFrame();
}

int PreviewWindow::frameDelay() const {
    return delay_->value();
}

void PreviewWindow::setFrameDelay(int milliseconds) {
    delay_->setValue(milliseconds);
}

void PreviewWindow::showPicture(const QImage& greys, const PreviewFacts& facts) {
    // One picture: the player goes until frames come again.
    frames_.clear();
    delays_.clear();
    frameTimer_->stop();
    player_->hide();
    showFacts(greys, facts);
}

void PreviewWindow::showFacts(const QImage& greys, const PreviewFacts& facts) {
    const bool selected = facts.width > 0 && facts.height > 0;
    facts_ = facts;
    picture_->setPicture(greys, selected ? tr("大きすぎるため表示できません") : tr("範囲が選択されていません"));
    updateSizeLine();
    headerWrapWarning_->setVisible(selected && facts.headerWraps);
    outsideWarning_->setVisible(selected && facts.reachesOutside);
    // The label name matters whatever is selected.
    emptyNameWarning_->setVisible(facts.emptyName);
    labelWarning_->setText(QStringLiteral("⚠ ") + facts.labelWarning);
    labelWarning_->setVisible(!facts.labelWarning.isEmpty());
    // With nothing to warn of, the picture takes the room.
    warnings_->setVisible(!headerWrapWarning_->isHidden() || !outsideWarning_->isHidden() ||
                          !emptyNameWarning_->isHidden() || !labelWarning_->isHidden());
}

void PreviewWindow::updateSizeLine() {
    if (facts_.width <= 0 || facts_.height <= 0) {
        size_->clear();
        return;
    }
    QString text = previewSizeText(facts_);
    if (!picture().isNull()) {
        // Japanese separates the two with a full-width space.
        text = tr("%1　%2").arg(text, previewZoomText(picture_->factor(), picture_->fitting()));
    }
    size_->setText(text);
}

const QImage& PreviewWindow::picture() const {
    return picture_->picture();
}

double PreviewWindow::factor() const {
    return picture_->factor();
}

bool PreviewWindow::adjustmentShown() const {
    return !side_->isHidden();
}

void PreviewWindow::setAdjustmentShown(bool shown) {
    side_->setVisible(shown);
    adjustmentToggle_->setChecked(shown);
    // The arrow points where the panel goes: away to fold it, back to show it.
    adjustmentToggle_->setArrowType(shown ? Qt::RightArrow : Qt::LeftArrow);
}

QPoint PreviewWindow::viewCentre() const {
    return scroll_->viewport()->rect().center();
}

void PreviewWindow::zoomIn() {
    zoomBy(1, viewCentre());
}

void PreviewWindow::zoomOut() {
    zoomBy(-1, viewCentre());
}

void PreviewWindow::zoomToFit() {
    zoomAround(std::nullopt, viewCentre());
}

void PreviewWindow::zoomBy(int steps, QPoint anchor) {
    if (picture().isNull()) {
        return;
    }
    const double now = picture_->factor();
    const double next = previewZoomStep(now, steps);
    const QSize shown = previewShownSize(picture().size(), next);
    if (next == now || std::max(shown.width(), shown.height()) > kLargestShownSide) {
        return;
    }
    zoomAround(next, anchor);
}

void PreviewWindow::zoomAround(std::optional<double> factor, QPoint anchor) {
    if (picture().isNull()) {
        picture_->setZoom(factor);
        return;
    }
    const QPointF before = picture_->mapFrom(scroll_->viewport(), anchor) - picture_->pictureRect().topLeft();
    const QPointF cell = before / picture_->factor();
    picture_->setZoom(factor);
    // The scroll area takes the picture's new size when it handles the layout request; the scroll
    // bars must have their new ranges before the anchor can be put back.
    QCoreApplication::sendPostedEvents(scroll_->viewport(), QEvent::LayoutRequest);
    const QPointF after = QPointF(picture_->pictureRect().topLeft()) + cell * picture_->factor();
    scroll_->horizontalScrollBar()->setValue(static_cast<int>(std::lround(after.x() - anchor.x())));
    scroll_->verticalScrollBar()->setValue(static_cast<int>(std::lround(after.y() - anchor.y())));
}

QString PreviewWindow::savePicture(const QString& path) const {
    if (picture().isNull()) {
        return tr("範囲が選択されていないため、プレビューを保存できません。");
    }
    const QString reason = writeGreyPng(frames_.size() > 1 ? frameSheet(frames_) : picture(), path);
    if (reason.isEmpty()) {
        return {};
    }
    return tr("プレビューを保存できませんでした：\n%1\n\n理由：%2").arg(QDir::toNativeSeparators(path), reason);
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    bottom_->setDirection(width() < kNarrowWindow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace trimconv
