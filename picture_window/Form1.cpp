#include "Form1.h"

#include "Form2.h"
#include "Form3.h"
#include "adjustment_panel.h"
#include "box_rule.h"
#include "data_opening.h"
#include "dialect.h"
#include "file_frames.h"
#include "frames_dialog.h"
#include "image_opener.h"
#include "load_messages.h"
#include "mask_panel.h"
#include "picture_loading.h"
#include "picture_view.h"
#include "preview_plumbing.h"
#include "view_geometry.h"
#include "warning_box.h"
#include "wheel_scroll.h"
#include "window_layout.h"
#include "window_settings.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace trimconv {

namespace {

// A function, not a constant: the translation is installed after static initialisation.
QString caption() {
    return Form1::tr("画像トリミング変換");
}

// The first dropped URL, when it names a local file.
QString droppedLocalFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls() || mime->urls().isEmpty()) {
        return {};
    }
    const QUrl url = mime->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

// The outlines of the frames the view shows, in view pixels. Only the columns and rows that
// reach the view are walked: a sheet of a million frames costs a screenful.
QList<QRect> frameOutlines(const FrameLayout& layout, QSize client, std::int16_t zoom) {
    const FrameGrid& grid = layout.grid;
    const std::int64_t stepX = grid.width + grid.gapX;
    const std::int64_t stepY = grid.height + grid.gapY;
    const std::int64_t cellsX = client.width() / zoom + 1;
    const std::int64_t cellsY = client.height() / zoom + 1;
    const std::int64_t firstColumn = std::max<std::int64_t>(0, (-layout.box.x - grid.width) / stepX);
    const std::int64_t lastColumn = std::min(layout.columns - 1, (cellsX - layout.box.x) / stepX);
    const std::int64_t firstRow = std::max<std::int64_t>(0, (-layout.box.y - grid.height) / stepY);
    const std::int64_t lastRow = std::min(layout.rows - 1, (cellsY - layout.box.y) / stepY);
    QList<QRect> outlines;
    const QRect shown(QPoint(0, 0), client);
    for (std::int64_t row = firstRow; row <= lastRow; ++row) {
        for (std::int64_t column = firstColumn; column <= lastColumn; ++column) {
            const std::int64_t k =
                grid.order == FrameOrder::Rows ? row * layout.columns + column : column * layout.rows + row;
            if (k >= layout.count) {
                continue;
            }
            const CellBox frame = layout.frame(k);
            const QRect outline(static_cast<int>(frame.x * zoom), static_cast<int>(frame.y * zoom),
                                static_cast<int>(frame.width * zoom), static_cast<int>(frame.height * zoom));
            if (outline.intersects(shown)) {
                outlines.append(outline);
            }
        }
    }
    return outlines;
}

} // namespace

Form1::Form1(Form1Services services, const QString& startImage) : services_(std::move(services)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(caption());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose);
    setAcceptDrops(true);
    setupUi(this);
    view_ = ViewModel(QSize(Picture1->clientWidth(), Picture1->clientHeight()), v_.Zoom);
    opener_ = new ImageOpener(this, caption(), services_.loadImage);
    connect(opener_, &ImageOpener::decoded, this, &Form1::imageDecoded);
    connect(opener_, &ImageOpener::cancelled, this, [this] { emit imageOpenEnded(false); });
    fileFrames_ = new FileFrames(this);
    preview_ = new PreviewPlumbing(this, caption(), [this] { return currentPreview(); });
    // Ctrl+P closes the preview from the preview too; the dock's own menu entry says what the menu's does.
    preview_->window()->addAction(mnuPreview);
    preview_->dock()->toggleViewAction()->setToolTip(mnuPreview->toolTip());
    connectControls();

    // Load: the defaults are the member initializers, then what the last run remembered; the
    // other two windows wait hidden.
    choices_.load();
    form2_ = std::make_unique<Form2>(this);
    form3_ = new Form3(this);
    if (startImage.isEmpty()) {
        mnuFile_Click();
    } else {
        // A file named on the command line: no dialog; a bad file gets its message over the window.
        show();
        raise();
        activateWindow();
        WindowSettings::rememberImageFolder(startImage);
        openImage(startImage);
    }
    const LanguageChoice language = WindowSettings::language();
    mnuLanguageDesktop->setChecked(language == LanguageChoice::Desktop);
    mnuLanguageJapanese->setChecked(language == LanguageChoice::Japanese);
    mnuLanguageEnglish->setChecked(language == LanguageChoice::English);
    if (WindowSettings::previewOpen()) {
        mnuPreview->setChecked(true);
    }
}

Form1::~Form1() {
    // The label box loses the focus while the base class tears the window down; its
    // editingFinished must not reach this half-destroyed window.
    disconnect(Text1, nullptr, this, nullptr);
}

void Form1::connectControls() {
    connect(mnuFile, &QAction::triggered, this, &Form1::mnuFile_Click);
    connect(mnuOpenData, &QAction::triggered, this, &Form1::mnuOpenData_Click);
    connect(mnuPreview, &QAction::toggled, this, &Form1::mnuPreview_Toggled);
    connect(mnuSavePreview, &QAction::triggered, this, &Form1::mnuSavePreview_Click);
    connect(mnuNextFrame, &QAction::triggered, this, &Form1::mnuNextFrame_Click);
    connect(mnuPrevFrame, &QAction::triggered, this, &Form1::mnuPrevFrame_Click);
    connect(fileFrames_, &FileFrames::counted, this, [this](int count) {
        mnuNextFrame->setEnabled(count > 1);
        mnuPrevFrame->setEnabled(count > 1);
        mnuConvertEvery->setEnabled(count > 1);
        followBox();
    });
    connect(mnuConvertEvery, &QAction::triggered, this, &Form1::mnuConvertEvery_Click);
    connect(fileFrames_, &FileFrames::convertedEvery, this, [this](const QByteArray& text) {
        mnuConvertEvery->setEnabled(true);
        form2_->setResultText(form2_->resultText() + text.toStdString());
        form2_->showResult();
    });
    connect(fileFrames_, &FileFrames::convertEveryFailed, this, [this](const LoadError& error) {
        mnuConvertEvery->setEnabled(true);
        showLoadError(imagePath_, error);
    });
    connect(fileFrames_, &FileFrames::stepped, this, &Form1::showFileFrame);
    connect(fileFrames_, &FileFrames::walked, this, [this](const QList<QImage>& pictures, const QList<int>& delays) {
        walkedPictures_ = pictures;
        walkedDelays_ = delays;
        walkedFor_ = walkingFor_;
        preview_->changed();
    });
    connect(mnuAdjust, &QAction::toggled, this, &Form1::mnuAdjust_Toggled);
    connect(mnuSelectAll, &QAction::triggered, this, &Form1::mnuSelectAll_Click);
    connect(mnuSetBox, &QAction::triggered, this, &Form1::mnuSetBox_Click);
    connect(mnuSplitFrames, &QAction::triggered, this, &Form1::mnuSplitFrames_Click);
    connect(preview_, &PreviewPlumbing::closed, this, [this] { mnuPreview->setChecked(false); });
    connect(preview_->window()->adjustment(), &AdjustmentPanel::adjusted, this, &Form1::Adjustment_Change);
    connect(preview_->window()->mask(), &MaskPanel::chosen, this, &Form1::Mask_Change);
    connect(mnuMaskNone, &QAction::triggered, this, [this] { Mask_Change(MaskPolarity::None); });
    connect(mnuMaskOpaque, &QAction::triggered, this, [this] { Mask_Change(MaskPolarity::Opaque); });
    connect(mnuMaskTransparent, &QAction::triggered, this, [this] { Mask_Change(MaskPolarity::Transparent); });
    connect(mnuLanguageDesktop, &QAction::triggered, this, [this] { mnuLanguage_Click(LanguageChoice::Desktop); });
    connect(mnuLanguageJapanese, &QAction::triggered, this, [this] { mnuLanguage_Click(LanguageChoice::Japanese); });
    connect(mnuLanguageEnglish, &QAction::triggered, this, [this] { mnuLanguage_Click(LanguageChoice::English); });

    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);
    connect(Text1, &QLineEdit::editingFinished, &choices_, &ConversionChoices::save);
    connect(Option1, &QPushButton::clicked, this, &Form1::Option1_Click);
    connect(Option2, &QPushButton::clicked, this, &Form1::Option2_Click);
    connect(Option3, &QPushButton::clicked, this, &Form1::Option3_Click);
    connect(Option4, &QPushButton::clicked, this, &Form1::Option4_Click);
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);
    connect(&choices_, &ConversionChoices::changed, this, &Form1::Choices_Change);

    connect(Picture1, &PictureView::MouseDown, this, &Form1::Picture1_MouseDown);
    connect(Picture1, &PictureView::MouseMove, this, &Form1::Picture1_MouseMove);
    connect(Picture1, &PictureView::MouseUp, this, &Form1::Picture1_MouseUp);
    connect(Picture1, &PictureView::DblClick, this, &Form1::Picture1_DblClick);
    connect(Picture1, &PictureView::KeyDown, this, &Form1::Picture1_KeyDown);
    connect(Picture1, &PictureView::Wheel, this, &Form1::Picture1_Wheel);
    connect(VScroll1, &QScrollBar::valueChanged, this, &Form1::VScroll1_Change);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1_Change);
}

PreviewWindow* Form1::previewWindow() const {
    return preview_->window();
}

// The one place the conversion's input is put together: what it is asked to do comes from
// choices_, whose every change reaches the preview through Choices_Change.
ConversionInput Form1::conversionInput() const {
    return view_.conversionInput(choices_.settings(), *Picture1);
}

void Form1::mnuFile_Click() {
    if (loading()) {
        return;
    }
    const QString path = services_.chooseImage ? services_.chooseImage(this) : QString();
    show();
    raise();
    activateWindow();
    if (path.isEmpty()) {
        return;
    }
    WindowSettings::rememberImageFolder(path);
    openImage(path);
}

bool Form1::openImage(const QString& path) {
    return opener_->open(path);
}

bool Form1::loading() const {
    return opener_->busy();
}

void Form1::imageDecoded(const QString& path, const LoadedPicture& picture) {
    // A file that fails leaves image, view, scroll bars and selection untouched.
    if (!picture.ok()) {
        showLoadError(path, *picture.error);
        emit imageOpenEnded(false);
        return;
    }
    installImage(picture.image, picture.alpha);
    // Frame 0 shows; whether the file has more is found out in the background.
    imagePath_ = path;
    fileFrames_->open(path);
    emit imageOpenEnded(true);
}

void Form1::showLoadError(const QString& path, const LoadError& error) {
    showWarning(this, caption(), QStringLiteral("loadError"), loadErrorMessage(path, error));
}

void Form1::installImage(QImage image, QImage alpha) {
    fileFrames_->close();
    mnuNextFrame->setEnabled(false);
    mnuPrevFrame->setEnabled(false);
    mnuConvertEvery->setEnabled(false);
    walkedFor_.reset();
    walkingFor_.reset();
    walkedPictures_.clear();
    walkedDelays_.clear();
    v_.sel.SelState = 0;
    HScroll1->setValue(0);
    VScroll1->setValue(0);
    const ScrollSetup setup = view_.install(std::move(image), std::move(alpha));
    const auto setUp = [](QScrollBar* bar, const AxisSetup& axis, int page) {
        bar->setMaximum(axis.maximum);
        if (axis.visible) {
            bar->setPageStep(page);
        }
        bar->setVisible(axis.visible);
    };
    setUp(HScroll1, setup.across, setup.acrossPage);
    setUp(VScroll1, setup.down, setup.downPage);
    const bool shown = !view_.clip().image.isNull();
    mnuSelectAll->setEnabled(shown);
    mnuSetBox->setEnabled(shown);
    mnuSplitFrames->setEnabled(shown);
    RefreshView();
    // A new picture is what the keys are for: Ctrl+A and the arrows act on it at once; a click or
    // Tab into the label box still edits the label.
    if (shown) {
        Picture1->setFocus(Qt::OtherFocusReason);
    }
}

void Form1::mnuOpenData_Click() {
    const QString path = services_.chooseData ? services_.chooseData(this) : QString();
    if (!path.isEmpty()) {
        openData(path);
    }
}

bool Form1::openData(const QString& path) {
    // One picture arrives at a time, as for images.
    if (loading()) {
        return false;
    }
    std::optional<OpenedData> data = openDataFile(this, caption(), path, services_.chooseLabel, choices_.mask());
    if (!data) {
        return false;
    }
    installImage(std::move(data->picture), std::move(data->alpha));
    if (data->mask != MaskPolarity::None) {
        choices_.setMask(data->mask);
    }
    // An animation opens as its sheet, split again into its frames: "変換" gives them back.
    if (data->frames) {
        placeBox(view_.clip().image.rect());
        frames_ = data->frames;
        followBox();
    }
    // Converting the block again should give the same label and the same number of levels.
    choices_.setLabel(data->label);
    choices_.setColorMode(data->ColorMode);
    choices_.save();
    return true;
}

void Form1::mnuPreview_Toggled(bool open) {
    WindowSettings::rememberPreviewOpen(open);
    preview_->setOpen(open);
}

void Form1::mnuSavePreview_Click() {
    preview_->save(services_.choosePreviewFile);
}

void Form1::mnuLanguage_Click(LanguageChoice choice) {
    // The windows keep the language they started in: texts already shown, warnings and messages
    // included, would otherwise come in two languages until each was shown again.
    WindowSettings::rememberLanguage(choice);
}

QString Form1::noBoxHint() const {
    return view_.clip().image.isNull() ? tr("先に画像を開いてください（ファイル、Ctrl+O）")
                                       : tr("変換する範囲を画像の上でドラッグしてください（すべて選択は Ctrl+A）");
}

// Said at the button, where the user looks after pressing it.
void Form1::hintAtConvert(const QString& text) {
    QToolTip::showText(Command3->mapToGlobal(QPoint(Command3->width() / 2, Command3->height())), text, Command3);
}

void Form1::mnuConvertEvery_Click() {
    const std::optional<QRect> box = boxInImage();
    if (!box || box->isEmpty() || fileFrames_->count() < 2) {
        hintAtConvert(noBoxHint());
        return;
    }
    // A split box converts its frames with 変換; the frames of a file and of a sheet do not mix.
    if (frames_) {
        hintAtConvert(tr("コマに分けた範囲は「変換」で書きます"));
        return;
    }
    // Decoding every frame takes a while for a long file: it runs in the background and the
    // command waits for it, so a second press cannot start a second run.
    mnuConvertEvery->setEnabled(false);
    fileFrames_->convertEvery({box->x(), box->y(), box->width(), box->height()}, conversionInput().settings());
}

void Form1::mnuNextFrame_Click() {
    fileFrames_->stepBy(1);
}

void Form1::mnuPrevFrame_Click() {
    fileFrames_->stepBy(-1);
}

void Form1::showFileFrame(int /*k*/, const LoadedPicture& picture) {
    if (!picture.ok()) {
        showLoadError(imagePath_, *picture.error);
        return;
    }
    view_.replaceImage(picture.image, picture.alpha);
    const PictureClip& clip = view_.clip();
    Picture1->setPicture(clip.image, QRect(clip.clipOrigin, clip.clipSize), clip.stretchSize);
    // The box is the same in every frame: it is drawn again over the new one, as is a box being drawn.
    const Selection& s = v_.sel;
    if (s.SelState == 1 && s.StartX != -1) {
        DrawSelectionBox(s.StartX, s.StartY, s.EndX, s.EndY);
    } else if (s.SelState == -1) {
        DrawSelectionBox(s.StartX, s.StartY, v_.CurX, v_.CurY);
    }
    followBox();
}

PreviewContent Form1::currentPreview() {
    const ConversionInput input = conversionInput();
    PreviewContent content = previewContent(input, tool_.shownBox(), choices_.label().isEmpty(), frameLayout());
    const std::optional<QRect> box = boxInImage();
    if (fileFrames_->count() < 2 || frames_ || !box || box->isEmpty() || content.picture.isNull()) {
        return content;
    }
    // The box in every frame of the file, made in the background; until they are in, the frame shown.
    const WalkKey key{{box->x(), box->y(), box->width(), box->height()}, input.settings()};
    const auto same = [&key](const std::optional<WalkKey>& other) {
        const ConversionSettings& a = key.settings;
        return other && other->box.x == key.box.x && other->box.y == key.box.y && other->box.width == key.box.width &&
               other->box.height == key.box.height && other->settings.Target == a.Target &&
               other->settings.ColorMode == a.ColorMode && other->settings.mask == a.mask &&
               other->settings.preparation == a.preparation;
    };
    if (same(walkedFor_)) {
        content.frames = walkedPictures_;
        content.delays = walkedDelays_;
    } else if (!same(walkingFor_)) {
        walkingFor_ = key;
        fileFrames_->walk(key.box, key.settings);
    }
    return content;
}

void Form1::mnuAdjust_Toggled(bool inUse) {
    choices_.setAdjustmentInUse(inUse);
}

void Form1::Adjustment_Change(const Preparation& preparation, bool inUse) {
    choices_.setAdjustment(preparation, inUse);
}

void Form1::Mask_Change(MaskPolarity polarity) {
    choices_.setMask(polarity);
}

void Form1::Choices_Change() {
    (choices_.ColorMode() == 0 ? Option1 : Option2)->setChecked(true);
    targetGroup->button(engineValue(deviceTarget(choices_.Target())))->setChecked(true);
    // Typing sets the label; only a label set elsewhere is written back, so the cursor stays put.
    if (Text1->text() != choices_.label()) {
        Text1->setText(choices_.label());
    }
    mnuAdjust->setChecked(choices_.adjustmentInUse());
    preview_->window()->adjustment()->setValues(choices_.adjustment(), choices_.adjustmentInUse());
    const MaskPolarity mask = choices_.mask();
    (mask == MaskPolarity::Opaque        ? mnuMaskOpaque
     : mask == MaskPolarity::Transparent ? mnuMaskTransparent
                                         : mnuMaskNone)
        ->setChecked(true);
    preview_->window()->mask()->setPolarity(mask);
    preview_->changed();
}

void Form1::RefreshView() {
    view_.scrollTo(QPoint(HScroll1->value(), VScroll1->value()));
    const PictureClip& clip = view_.clip();
    if (clip.image.isNull()) {
        Picture1->clearPicture();
    } else {
        Picture1->setPicture(clip.image, QRect(clip.clipOrigin, clip.clipSize), clip.stretchSize);
    }
    v_.sel.SelState = 0;
    followBox();
}

void Form1::HScroll1_Change() {
    RefreshView();
}

void Form1::VScroll1_Change() {
    RefreshView();
}

void Form1::Text1_Change() {
    choices_.setLabel(Text1->text());
}

void Form1::Option1_Click() {
    choices_.setColorMode(0);
}

void Form1::Option2_Click() {
    choices_.setColorMode(1);
}

void Form1::Option3_Click() {
    choices_.setTarget(engineValue(DeviceTarget::Ruputer));
}

void Form1::Option4_Click() {
    choices_.setTarget(engineValue(DeviceTarget::CBit));
}

void Form1::Command3_Click() {
    // Without a box the conversion adds nothing; the button says what it needs, where the user looks.
    if (!tool_.shownBox()) {
        hintAtConvert(noBoxHint());
    }
    const ConversionInput input = conversionInput();
    if (const std::optional<FrameLayout> layout = frameLayout()) {
        // Every frame, as single conversions of their boxes one after the other. The blocks
        // gather aside and reach the result window at once: one redraw, not one a frame.
        KeptText frames;
        frames.text = form2_->resultText();
        changeFrames(*layout, input.settings(), input.pixels(), *form3_, frames);
        if (frames.shown) {
            form2_->setResultText(std::move(frames.text));
            form2_->showResult();
        }
        return;
    }
    change(v_.sel, input.settings(), input.pixels(), *form3_, *form2_);
}

void Form1::DrawSelectionBox(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d) {
    const OutlineCorners corners = boxOutline(a, b, c, d, v_.Zoom);
    Picture1->drawOutline(corners.left, corners.top, corners.right, corners.bottom);
}

void Form1::showStep(const ToolStep& step) {
    for (const auto& box : step.outlines) {
        DrawSelectionBox(box[0], box[1], box[2], box[3]);
    }
    if (step.pointerMoved) {
        Label3->setText(QString::number(v_.CurX + HScroll1->value()));
        Label4->setText(QString::number(v_.CurY + VScroll1->value()));
    }
    if (step.size == ToolStep::SizeReadOut::Shown) {
        Label7->setText(QString::number(std::abs(v_.sel.StartX - v_.CurX)));
        Label8->setText(QString::number(std::abs(v_.sel.StartY - v_.CurY)));
    } else if (step.size == ToolStep::SizeReadOut::Cleared) {
        Label7->clear();
        Label8->clear();
    }
    if (step.boxChanged) {
        followBox();
    }
}

std::optional<QRect> Form1::boxInImage() const {
    const std::optional<Selection> box = tool_.shownBox();
    if (!box) {
        return std::nullopt;
    }
    const QPoint origin = conversionInput().boxOrigin(*box);
    return QRect(origin.x(), origin.y(), std::abs(box->EndX - box->StartX), std::abs(box->EndY - box->StartY));
}

std::optional<FrameLayout> Form1::frameLayout() const {
    const std::optional<Selection> box = tool_.shownBox();
    if (!frames_ || !box) {
        return std::nullopt;
    }
    const CellBox cells{std::min(box->StartX, box->EndX), std::min(box->StartY, box->EndY),
                        std::abs(box->EndX - box->StartX), std::abs(box->EndY - box->StartY)};
    FrameLayout layout;
    if (layFrames(cells, *frames_, layout).fault != FrameFault::None) {
        return std::nullopt;
    }
    return layout;
}

void Form1::followBox() {
    // Moving or growing the box keeps its split; clearing it, drawing a new one or scrolling ends
    // it, as does growing it past every frame.
    if (frames_ && (v_.sel.SelState != 1 || v_.sel.StartX == -1 || !frameLayout())) {
        frames_.reset();
    }
    const std::optional<FrameLayout> layout = frameLayout();
    Picture1->setFrameOutlines(
        layout ? frameOutlines(*layout, QSize(Picture1->clientWidth(), Picture1->clientHeight()), v_.Zoom)
               : QList<QRect>());
    const std::optional<QRect> box = boxInImage();
    boxReadOut->setText(
        box ? tr("X %1, Y %2, %3 × %4 ピクセル").arg(box->x()).arg(box->y()).arg(box->width()).arg(box->height())
            : QString());
    if (layout) {
        boxReadOut->setText(tr("%1　%2").arg(boxReadOut->text(), framesText(*layout)));
    }
    if (fileFrames_->count() > 1) {
        const QString frame = tr("コマ %1 / %2").arg(fileFrames_->shown() + 1).arg(fileFrames_->count());
        boxReadOut->setText(boxReadOut->text().isEmpty() ? frame : tr("%1　%2").arg(frame, boxReadOut->text()));
    }
    // The menu bar places its corner widget only when its items change, which in a fixed window
    // they seldom do: the read-out would keep the width it had while empty and show "X (".
    resizeCornerReadOut();
    preview_->changed();
}

void Form1::resizeCornerReadOut() {
    if (boxReadOut->width() < boxReadOut->sizeHint().width()) {
        // Setting the corner widget again is what makes the menu bar lay it out anew.
        menuBar()->setCornerWidget(boxReadOut, Qt::TopRightCorner);
    }
}

void Form1::placeBox(const QRect& imageBox) {
    // Scrolling clears any box, so it comes first; the origin is brought into sight only when it
    // is out of it, so a box set within the view keeps the view where the user left it.
    const QPoint scroll = view_.clip().clipOrigin;
    if (imageBox.x() < scroll.x() || imageBox.x() >= scroll.x() + view_.clip().clipSize.width()) {
        HScroll1->setValue(imageBox.x());
    }
    if (imageBox.y() < scroll.y() || imageBox.y() >= scroll.y() + view_.clip().clipSize.height()) {
        VScroll1->setValue(imageBox.y());
    }
    const std::array<std::int16_t, 4> cells = view_.cellsFor(imageBox);
    // A start column of -1 means "no box"; a box whose left edge is there starts from its right edge
    // instead, as one dragged leftwards does.
    if (cells[0] == -1) {
        showStep(tool_.SetBox(cells[2], cells[1], cells[0], cells[3]));
    } else {
        showStep(tool_.SetBox(cells[0], cells[1], cells[2], cells[3]));
    }
    // The arrows go on from here.
    Picture1->setFocus(Qt::OtherFocusReason);
}

void Form1::mnuSelectAll_Click() {
    if (!view_.clip().image.isNull()) {
        frames_.reset();
        placeBox(view_.clip().image.rect());
    }
}

void Form1::mnuSetBox_Click() {
    const QImage& image = view_.clip().image;
    if (image.isNull() || !services_.chooseBox) {
        return;
    }
    // The dialog starts from the box there is; a click that made no box leaves it nothing to start from.
    const QRect current = boxInImage().value_or(QRect());
    const std::optional<QRect> chosen = services_.chooseBox(this, current.isEmpty() ? QRect() : current, image.size());
    // The dialog gives only boxes the rule takes; anything else is refused all the same.
    if (chosen && checkBox(chosen->x(), chosen->y(), chosen->width(), chosen->height()) == BoxFault::None) {
        frames_.reset();
        placeBox(*chosen);
    }
}

void Form1::mnuSplitFrames_Click() {
    const QImage& image = view_.clip().image;
    const std::optional<QRect> current = boxInImage();
    if (image.isNull() || !services_.chooseFrames) {
        return;
    }
    // Without a box there is nothing to split: the whole picture is the sheet, as after Ctrl+A.
    const QRect box = current && !current->isEmpty() ? *current : image.rect();
    const std::optional<FrameGrid> grid = services_.chooseFrames(this, choices_.frameGrid(), box, image.size());
    if (!grid) {
        return;
    }
    const QRect sheet = splitBox(box, *grid, image.size());
    if (FrameLayout unused; !framesFault(sheet, *grid, unused).isEmpty()) {
        return;
    }
    choices_.setFrameGrid(*grid);
    frames_.reset();
    if (sheet != current) {
        placeBox(sheet);
    }
    frames_ = grid;
    followBox();
}

void Form1::Picture1_KeyDown(int key, Qt::KeyboardModifiers modifiers) {
    int dx = 0;
    int dy = 0;
    switch (key) {
    case Qt::Key_Left:
        dx = -1;
        break;
    case Qt::Key_Right:
        dx = 1;
        break;
    case Qt::Key_Up:
        dy = -1;
        break;
    case Qt::Key_Down:
        dy = 1;
        break;
    default:
        return;
    }
    // Arrows on the keypad carry the keypad flag; they mean the same.
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (held == (Qt::ShiftModifier | Qt::ControlModifier)) {
        showStep(tool_.GrowBox(dx, dy, view_.room()));
    } else if (held == Qt::ShiftModifier) {
        showStep(tool_.MoveBox(dx * 8, dy * 8, view_.room()));
    } else if (held == Qt::NoModifier) {
        showStep(tool_.MoveBox(dx, dy, view_.room()));
    }
}

void Form1::Picture1_MouseDown(int Button, float X, float Y) {
    showStep(tool_.MouseDown(Button, X, Y));
}

void Form1::Picture1_MouseMove(int /*Button*/, float X, float Y) {
    showStep(tool_.MouseMove(X, Y));
}

void Form1::Picture1_MouseUp(int Button, float X, float Y) {
    showStep(tool_.MouseUp(Button, X, Y));
}

void Form1::Picture1_DblClick() {
    Command3_Click();
}

void Form1::Picture1_Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers) {
    // Ctrl, Alt or Meta with the wheel mean something other than scrolling.
    if ((modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) != 0) {
        return;
    }
    const bool across = (modifiers & Qt::ShiftModifier) != 0;
    const int lines = QApplication::wheelScrollLines();
    const int lineCells = wheelLineCells(v_.Zoom);
    const auto turn = [lines, lineCells](QScrollBar* bar, int delta, int& pending) {
        if (delta == 0) {
            return;
        }
        const WheelStep step = wheelStep(pending, delta, lines, lineCells);
        pending = step.pending;
        // However fast the wheel spins, one event moves at most a page, as the bar's own arrows would.
        const int cells = std::clamp(step.cells, -bar->pageStep(), bar->pageStep());
        if (cells != 0) {
            // Through the bar: its change handler redraws the view and clears the box.
            bar->setValue(bar->value() + cells);
        }
    };
    turn(HScroll1, angleDelta.x() + (across ? angleDelta.y() : 0), wheelPending_.rx());
    turn(VScroll1, across ? 0 : angleDelta.y(), wheelPending_.ry());
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The designed place may put part of the window off a small or magnified screen.
    keepOnScreen(*this);
}

void Form1::closeEvent(QCloseEvent* event) {
    choices_.save();
    // Unload: the result and progress windows go with the main window. The result window asks
    // first when its text would be lost; cancelling there keeps both open.
    if (!form2_->close()) {
        event->ignore();
        return;
    }
    form3_->close();
    // Hidden, not closed: whether the preview was open is remembered for the next start.
    preview_->hideWithOwner();
    QMainWindow::closeEvent(event);
}

void Form1::dragEnterEvent(QDragEnterEvent* event) {
    if (droppedLocalFile(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void Form1::dropEvent(QDropEvent* event) {
    const QString path = droppedLocalFile(event->mimeData());
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    WindowSettings::rememberImageFolder(path);
    openImage(path);
}

} // namespace trimconv
