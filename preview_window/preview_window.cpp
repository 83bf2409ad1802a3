#include "preview_window.h"

#include "adjustment_panel.h"
#include "device_picture.h"
#include "frame_player.h"
#include "mask_panel.h"
#include "preview_picture.h"
#include "preview_resampling.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace trimconv {

namespace {

// Zooming in stops before a side of the picture would pass this many screen pixels.
constexpr int kLargestShownSide = 1 << 17;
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

// The side column: as wide as its panels and a vertical scroll bar where there is room, so the
// bar never hides part of a panel.
class SideScroll : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    [[nodiscard]] QSize sizeHint() const override {
        const QSize content = widget() != nullptr ? widget()->sizeHint() : QSize();
        return {content.width() + verticalScrollBar()->sizeHint().width(), content.height()};
    }
};

bool isSpace(QChar c) {
    return c == u' ' || c == u'\u3000';
}

} // namespace

QString phraseLines(const QString& text, const QFontMetricsF& metrics, qreal width) {
    QString lines;
    QString line;
    const auto fits = [&metrics, width](QString candidate) {
        while (!candidate.isEmpty() && isSpace(candidate.back())) {
            candidate.chop(1);
        }
        return metrics.horizontalAdvance(candidate) <= width;
    };
    for (qsizetype at = 0; at < text.size();) {
        // A word and the spaces after it.
        qsizetype end = at;
        while (end < text.size() && !isSpace(text.at(end))) {
            ++end;
        }
        while (end < text.size() && isSpace(text.at(end))) {
            ++end;
        }
        const QString piece = text.mid(at, end - at);
        if (!line.isEmpty() && !fits(line + piece)) {
            lines += line + u'\n';
            line.clear();
        }
        line += piece;
        at = end;
    }
    return lines + line;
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

QString previewZoomText(double factor, bool fitting) {
    const double percent = factor * 100;
    // Tenths where whole per cents would say too little, as 1/12 (8.3 %) and 1/16 (6.2 %) do.
    const QString number = percent >= 10 ? QString::number(std::floor(percent + kFactorSlack))
                                         : QString::number(std::floor(percent * 10 + kFactorSlack) / 10);
    return PreviewWindow::tr("表示 %1%%2").arg(number, fitting ? PreviewWindow::tr("（全体）") : QString());
}

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent) {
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
    // A narrow window, as at twice the scale on a small screen, wraps the line rather than widening:
    // between its words, laid out again whenever the line's width changes. A word wider than the
    // whole line still wraps inside rather than being cut off.
    size_->setWordWrap(true);
    size_->setMinimumWidth(kNarrowestLine);
    size_->installEventFilter(this);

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

    player_ = new FramePlayer(this);
    connect(player_, &FramePlayer::frameShown, this, &PreviewWindow::showFrame);
    connect(player_, &FramePlayer::frameDelayChanged, this, &PreviewWindow::frameDelayChanged);

    // A font's glyphs: a line of text set in them as the device shows it, each glyph as wide as
    // the width table says.
    sampleText_ = new QLineEdit(this);
    sampleText_->setObjectName(QStringLiteral("previewSampleText"));
    sampleText_->setToolTip(tr("ここに入力した文を、変換するグリフで機器に映るとおりに並べて見せます"
                               "（選んでいない文字は抜かします）"));
    samplePicture_ = new QLabel(this);
    samplePicture_->setObjectName(QStringLiteral("previewSample"));
    samplePicture_->setToolTip(tr("見本の文を機器のグリフで並べたもの（幅は幅の表のとおり）"));
    connect(sampleText_, &QLineEdit::textChanged, this, &PreviewWindow::sampleTextChanged);
    sampleRow_ = new QWidget(this);
    auto* sampleLayout = new QGridLayout(sampleRow_);
    sampleLayout->setContentsMargins(0, 0, 0, 0);
    sampleLayout->addWidget(new QLabel(tr("見本:"), sampleRow_), 0, 0);
    sampleLayout->addWidget(sampleText_, 0, 1);
    sampleLayout->addWidget(samplePicture_, 1, 0, 1, 2);
    sampleRow_->hide();

    bottom_ = new QBoxLayout(QBoxLayout::LeftToRight);
    bottom_->addWidget(size_, 1);
    bottom_->addWidget(adjustmentToggle_, 0, Qt::AlignRight | Qt::AlignBottom);

    auto* column = new QVBoxLayout;
    column->addWidget(scroll_, 1);
    column->addWidget(player_);
    column->addWidget(sampleRow_);
    column->addWidget(warnings_);
    column->addLayout(bottom_);
    column_ = column;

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
    auto* side = new SideScroll(this);
    side->setObjectName(QStringLiteral("previewSide"));
    side->setWidget(sideContent);
    side->setWidgetResizable(true);
    side->setFrameShape(QFrame::NoFrame);
    // Its controls keep their widths; a preview narrower than the panel scrolls it sideways
    // rather than growing past the room beside the main window.
    sideContent->setMinimumWidth(sideContent->sizeHint().width());
    side->setMinimumWidth(kNarrowestLine);
    side_ = side;
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addLayout(column, 1);
    layout->addWidget(side_);

    setAdjustmentShown(true);
    resize(sizeHint());
    showPicture(QImage(), PreviewFacts{});
}

QString PreviewWindow::sampleText() const {
    return sampleText_->text();
}

void PreviewWindow::setSampleText(const QString& text) {
    sampleText_->setText(text);
}

void PreviewWindow::showContent(const PreviewContent& content) {
    sampleRow_->setVisible(content.sample.has_value());
    sample_ = content.sample.value_or(QImage());
    if (sample_.isNull()) {
        samplePicture_->clear();
    } else {
        // Magnified whole cells, nearest neighbour, to about the height of a line of the window's text.
        const int factor = std::clamp(3 * fontMetrics().height() / sample_.height(), 1, 8);
        samplePicture_->setPixmap(QPixmap::fromImage(sample_.scaled(sample_.size() * factor)));
    }
    if (content.frames.size() > 1) {
        showFrames(content.frames, content.delays, content.facts, content.shownFrame);
    } else {
        showPicture(content.frames.size() == 1 ? content.frames.constFirst() : content.picture, content.facts);
    }
}

void PreviewWindow::showFrames(const QList<QImage>& frames, const QList<int>& delays, const PreviewFacts& facts,
                               int shownFrame) {
    player_->setFrames(frames, delays);
    // A paused preview stands for the frame the main window shows, which "変換" converts.
    if (!player_->playing() && shownFrame >= 0 && shownFrame < frames.size()) {
        player_->stepFrame(shownFrame - player_->currentFrame());
    }
    showFacts(frames.isEmpty() ? QImage() : frames.at(player_->currentFrame()), facts);
}

void PreviewWindow::showFrame(int k) {
    picture_->setPicture(player_->frames().at(k), QString());
    updateSizeLine();
}

const QList<QImage>& PreviewWindow::frames() const {
    return player_->frames();
}

int PreviewWindow::currentFrame() const {
    return player_->currentFrame();
}

bool PreviewWindow::playing() const {
    return player_->playing();
}

void PreviewWindow::setPlaying(bool play) {
    player_->setPlaying(play);
}

void PreviewWindow::stepFrame(int steps) {
    player_->stepFrame(steps);
}

int PreviewWindow::frameDelay() const {
    return player_->frameDelay();
}

void PreviewWindow::setFrameDelay(int milliseconds) {
    player_->setFrameDelay(milliseconds);
}

QTimer* PreviewWindow::frameTimer() const {
    return player_->frameTimer();
}

void PreviewWindow::showPicture(const QImage& greys, const PreviewFacts& facts) {
    player_->clear();
    showFacts(greys, facts);
}

void PreviewWindow::showFacts(const QImage& greys, const PreviewFacts& facts) {
    arrange();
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
        sizeText_.clear();
        size_->clear();
        return;
    }
    // Frames of a split say where the one shown lies.
    PreviewFacts shown = facts_;
    const int k = player_->currentFrame();
    if (!player_->frames().isEmpty() && k < facts_.framePlaces.size()) {
        shown.x = facts_.framePlaces.at(k).x;
        shown.y = facts_.framePlaces.at(k).y;
        // A font's proportional glyphs differ in width: each says its own.
        shown.width = player_->frames().at(k).width();
    }
    QString text = previewSizeText(shown);
    if (!picture().isNull()) {
        // Japanese separates the two with a full-width space.
        text = tr("%1　%2").arg(text, previewZoomText(picture_->factor(), picture_->fitting()));
    }
    sizeText_ = text;
    layOutSizeLine();
}

void PreviewWindow::layOutSizeLine() {
    size_->setText(phraseLines(sizeText_, QFontMetricsF(size_->font()), size_->contentsRect().width()));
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
    arrange();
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
    const QString reason = writeGreyPng(frames().size() > 1 ? frameSheet(frames()) : picture(), path);
    if (reason.isEmpty()) {
        return {};
    }
    return tr("プレビューを保存できませんでした：\n%1\n\n理由：%2").arg(QDir::toNativeSeparators(path), reason);
}

QSize PreviewWindow::sizeHint() const {
    return preferredSize_;
}

void PreviewWindow::setPreferredSize(QSize size) {
    preferredSize_ = size;
    updateGeometry();
}

void PreviewWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void PreviewWindow::arrange() {
    // The least width is the narrow arrangement's, or the layout would hold the window at the wide one's.
    bottom_->setDirection(QBoxLayout::TopToBottom);
    // A layout keeps its sizes until it is told they changed, and a change inside is not told up.
    column_->invalidate();
    layout()->invalidate();
    setMinimumWidth(layout()->minimumSize().width());
    bottom_->setDirection(width() < kNarrowWindow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == size_ && event->type() == QEvent::Resize &&
        static_cast<QResizeEvent*>(event)->oldSize().width() != size_->width()) {
        layOutSizeLine();
    }
    return QWidget::eventFilter(watched, event);
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace trimconv
