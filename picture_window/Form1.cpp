#include "Form1.h"

#include "Form2.h"
#include "Form3.h"
#include "adjustment_panel.h"
#include "box_rule.h"
#include "conversion_runs.h"
#include "data_opening.h"
#include "dialect.h"
#include "dialog_keys.h"
#include "file_frames.h"
#include "font_messages.h"
#include "frame_outlines.h"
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

} // namespace

Form1::Form1(Form1Services services, const QString& startImage) : services_(std::move(services)) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(caption());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose);
    setAcceptDrops(true);
    setupUi(this);
    document_ = new PictureDocument(QSize(Picture1->clientWidth(), Picture1->clientHeight()), v_.Zoom, this);
    opener_ = new ImageOpener(this, caption(), services_.loadImage);
    connect(opener_, &ImageOpener::decoded, this, &Form1::imageDecoded);
    connect(opener_, &ImageOpener::cancelled, this, [this] {
        if (std::exchange(openingFont_, false)) {
            emit fontOpenEnded(false);
        } else {
            emit imageOpenEnded(false);
        }
    });
    // Without a window manager nobody gives the keys back when a dialog closes.
    returnKeysAfterDialogs(*this);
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
    runs_ = new ConversionRuns(*form2_, *form3_, this);
    connect(runs_, &ConversionRuns::failed, this,
            [this](const LoadError& error) { showLoadError(document_->path(), error); });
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
    connect(mnuOpenFont, &QAction::triggered, this, &Form1::mnuOpenFont_Click);
    connect(mnuPreview, &QAction::toggled, this, &Form1::mnuPreview_Toggled);
    connect(mnuSavePreview, &QAction::triggered, this, &Form1::mnuSavePreview_Click);
    connect(mnuNextFrame, &QAction::triggered, this, &Form1::mnuNextFrame_Click);
    connect(mnuPrevFrame, &QAction::triggered, this, &Form1::mnuPrevFrame_Click);
    connect(mnuConvertEvery, &QAction::triggered, this, &Form1::mnuConvertEvery_Click);
    connect(document_, &PictureDocument::changed, this, [this] {
        updateActions();
        followBox();
    });
    connect(document_, &PictureDocument::frameArrived, this, &Form1::showFileFrame);
    connect(mnuAdjust, &QAction::toggled, this, &Form1::mnuAdjust_Toggled);
    connect(mnuSelectAll, &QAction::triggered, this, &Form1::mnuSelectAll_Click);
    connect(mnuSetBox, &QAction::triggered, this, &Form1::mnuSetBox_Click);
    connect(mnuSplitFrames, &QAction::triggered, this, &Form1::mnuSplitFrames_Click);
    connect(preview_, &PreviewPlumbing::closed, this, [this] { mnuPreview->setChecked(false); });
    connect(preview_->window()->adjustment(), &AdjustmentPanel::adjusted, this, &Form1::Adjustment_Change);
    connect(preview_->window()->mask(), &MaskPanel::chosen, this, &Form1::Mask_Change);
    preview_->window()->setSampleText(WindowSettings::fontSample());
    connect(preview_->window(), &PreviewWindow::sampleTextChanged, this, [this](const QString& text) {
        WindowSettings::rememberFontSample(text);
        preview_->changed();
    });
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
    return document_->view().conversionInput(choices_.settings(), *Picture1);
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
    // Frame 0 shows; whether the file has more is found out in the background.
    showNewPicture(document_->openFile(path, picture.image, picture.alpha));
    emit imageOpenEnded(true);
}

void Form1::showLoadError(const QString& path, const LoadError& error) {
    showWarning(this, caption(), QStringLiteral("loadError"), loadErrorMessage(path, error));
}

void Form1::installImage(QImage image, QImage alpha) {
    showNewPicture(document_->openPicture(std::move(image), std::move(alpha)));
}

void Form1::showNewPicture(const ScrollSetup& setup) {
    v_.sel.SelState = 0;
    HScroll1->setValue(0);
    VScroll1->setValue(0);
    const auto setUp = [](QScrollBar* bar, const AxisSetup& axis, int page) {
        bar->setMaximum(axis.maximum);
        if (axis.visible) {
            bar->setPageStep(page);
        }
        bar->setVisible(axis.visible);
    };
    setUp(HScroll1, setup.across, setup.acrossPage);
    setUp(VScroll1, setup.down, setup.downPage);
    updateActions();
    RefreshView();
    // A new picture is what the keys are for: Ctrl+A and the arrows act on it at once; a click or
    // Tab into the label box still edits the label.
    if (document_->hasImage()) {
        Picture1->setFocus(Qt::OtherFocusReason);
    }
}

void Form1::updateActions() {
    const bool shown = document_->hasImage();
    mnuSelectAll->setEnabled(shown);
    mnuSetBox->setEnabled(shown);
    mnuSplitFrames->setEnabled(shown);
    const bool frames = document_->frameCount() > 1;
    mnuNextFrame->setEnabled(frames);
    mnuPrevFrame->setEnabled(frames);
    mnuConvertEvery->setEnabled(frames);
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
        placeBox(document_->view().clip().image.rect());
        document_->setSplit(data->frames);
        followBox();
    }
    // Converting the block again should give the same label and the same number of levels.
    choices_.setLabel(data->label);
    choices_.setColorMode(data->ColorMode);
    choices_.save();
    return true;
}

void Form1::mnuOpenFont_Click() {
    if (!services_.chooseFont) {
        return;
    }
    if (const std::optional<FontChoice> choice = services_.chooseFont(this, WindowSettings::fontChoice())) {
        openFont(*choice);
    }
}

bool Form1::openFont(const FontChoice& choice) {
    // One picture arrives at a time, as for images.
    if (loading()) {
        return false;
    }
    WindowSettings::rememberFontChoice(choice);
    const auto opened = [this, path = choice.path](std::unique_ptr<FontSheet> font, const FontSheetProblem& problem) {
        openingFont_ = false;
        if (!font) {
            showWarning(this, caption(), QStringLiteral("fontError"), fontSheetMessage(path, problem));
            emit fontOpenEnded(false);
            return;
        }
        showNewPicture(document_->openFont(std::move(font)));
        // The conversion may have changed while the glyphs were laid out.
        followColorMode();
        emit fontOpenEnded(true);
    };
    openingFont_ = opener_->openFont(choice, choices_.ColorMode() == 1, opened);
    return openingFont_;
}

void Form1::followColorMode() {
    const FontSheet* font = document_->font();
    const bool grey = choices_.ColorMode() == 1;
    if (font == nullptr || font->grey() == grey) {
        return;
    }
    ScrollSetup setup;
    if (const FontSheetProblem problem = document_->redrawFont(grey, setup); problem.failed()) {
        showWarning(this, caption(), QStringLiteral("fontError"), fontSheetMessage(font->choice().path, problem));
        return;
    }
    showNewPicture(setup);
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
    // MMP reads a glyph's one-bit ink, TCP its coverage, as the command line does.
    followColorMode();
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
    document_->scrollTo(QPoint(HScroll1->value(), VScroll1->value()));
    const PictureClip& clip = document_->view().clip();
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
