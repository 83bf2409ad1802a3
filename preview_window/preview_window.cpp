#include "preview_window.h"

#include "adjustment_panel.h"
#include "device_picture.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace trimconv {

namespace {

QLabel* makeWarning(QWidget* parent, const QString& name, const QString& text) {
    auto* label = new QLabel(QStringLiteral("⚠ ") + text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB0, 0x20, 0x00));
    label->setPalette(palette);
    label->hide();
    return label;
}

} // namespace

int previewMagnification(QSize picture, QSize area) {
    if (picture.width() <= 0 || picture.height() <= 0) {
        return 1;
    }
    return std::max(1, std::min(area.width() / picture.width(), area.height() / picture.height()));
}

QString previewSizeText(const PreviewFacts& facts) {
    // A full-width space between the two sizes, as Japanese text separates phrases.
    return QStringLiteral("X %1, Y %2, %3 × %4 ピクセル　%5 × %6 バイト × %7 面")
        .arg(facts.x)
        .arg(facts.y)
        .arg(facts.width)
        .arg(facts.height)
        .arg(facts.width)
        .arg(facts.bands)
        .arg(facts.planes);
}

PreviewPicture::PreviewPicture(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("previewPicture"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PreviewPicture::setPicture(const QImage& picture, const QString& placeholder) {
    picture_ = picture;
    placeholder_ = placeholder;
    painted_ = picture_.convertToFormat(QImage::Format_RGB32);
    // At one pixel per cell the picture must still show whole; the scroll area takes over then.
    setMinimumSize(picture_.isNull() ? QSize(0, 0) : picture_.size());
    update();
}

int PreviewPicture::magnification() const {
    return previewMagnification(picture_.size(), size());
}

QRect PreviewPicture::pictureRect() const {
    if (picture_.isNull()) {
        return {};
    }
    const QSize shown = picture_.size() * magnification();
    return {QPoint(std::max(0, (width() - shown.width()) / 2), std::max(0, (height() - shown.height()) / 2)), shown};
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
    // A whole factor and no smoothing: every cell becomes a crisp square.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(pictureRect(), painted_);
}

PreviewWindow::PreviewWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("previewWindow"));
    setWindowTitle(QStringLiteral("プレビュー"));

    picture_ = new PreviewPicture;
    scroll_ = new QScrollArea(this);
    scroll_->setWidget(picture_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);

    size_ = new QLabel(this);
    size_->setObjectName(QStringLiteral("previewSize"));
    size_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    headerWrapWarning_ =
        makeWarning(this, QStringLiteral("headerWrapWarning"),
                    QStringLiteral("幅か高さが 256 を超えています。Ruputer の見出しには下 2 桁しか書かれません。"));
    outsideWarning_ =
        makeWarning(this, QStringLiteral("outsideWarning"),
                    QStringLiteral("枠が画像の外にはみ出しています。はみ出した所は画像の色になりません。"));
    emptyNameWarning_ = makeWarning(this, QStringLiteral("emptyNameWarning"), QStringLiteral("ラベル名が空です。"));
    labelWarning_ = makeWarning(this, QStringLiteral("labelWarning"), QString());

    auto* warnings = new QVBoxLayout;
    warnings->addWidget(headerWrapWarning_);
    warnings->addWidget(outsideWarning_);
    warnings->addWidget(emptyNameWarning_);
    warnings->addWidget(labelWarning_);
    warnings->addStretch();

    warnings_ = new QWidget(this);
    warnings_->setLayout(warnings);
    warnings_->setFixedWidth(180);

    auto* top = new QHBoxLayout;
    top->addWidget(scroll_, 1);
    top->addWidget(warnings_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(size_);
    adjustment_ = new AdjustmentPanel(this);
    layout->addWidget(adjustment_);

    resize(600, 400);
    showPicture(QImage(), PreviewFacts{});
}

void PreviewWindow::showPicture(const QImage& greys, const PreviewFacts& facts) {
    const bool selected = facts.width > 0 && facts.height > 0;
    picture_->setPicture(greys, selected ? QStringLiteral("大きすぎるため表示できません")
                                         : QStringLiteral("範囲が選択されていません"));
    size_->setText(selected ? previewSizeText(facts) : QString());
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

const QImage& PreviewWindow::picture() const {
    return picture_->picture();
}

int PreviewWindow::magnification() const {
    return picture_->magnification();
}

QString PreviewWindow::savePicture(const QString& path) const {
    if (picture().isNull()) {
        return QStringLiteral("範囲が選択されていないため、プレビューを保存できません。");
    }
    const QString reason = writeGreyPng(picture(), path);
    if (reason.isEmpty()) {
        return {};
    }
    return QStringLiteral("プレビューを保存できませんでした：\n%1\n\n理由：%2")
        .arg(QDir::toNativeSeparators(path), reason);
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

} // namespace trimconv
