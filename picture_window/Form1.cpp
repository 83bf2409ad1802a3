#include "Form1.h"

#include "Form2.h"
#include "Form3.h"
#include "adjustment_panel.h"
#include "data_opening.h"
#include "group_frame.h"
#include "image_opener.h"
#include "load_messages.h"
#include "picture_loading.h"
#include "picture_view.h"
#include "preview_plumbing.h"
#include "view_geometry.h"
#include "warning_box.h"
#include "wheel_scroll.h"
#include "window_layout.h"
#include "window_settings.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QStatusBar>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

namespace trimconv {

namespace {

const QString kCaption = QStringLiteral("画像トリミング変換");

// The layout's faces are proportional; a full-width stand-in is narrowed just enough that the
// caption fits its box instead of being cut off.
void fitCaption(QLabel* label) {
    QFont font = label->font();
    const int advance = QFontMetrics(font).horizontalAdvance(label->text());
    const int room = label->contentsRect().width();
    if (advance > room && advance > 0) {
        font.setStretch(std::max(50, room * 100 / advance));
        label->setFont(font);
    }
}

// One row of the layout table.
struct ControlPlacement {
    QWidget* control;
    const char* name;
    int left, top, width, height; // twips, in the parent
};

QLabel* makeLabel(QWidget* parent, const QString& text, Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment);
    return label;
}

// The pointer and box-size read-outs: bordered, right-aligned, on the text background.
QLabel* makeReadOut(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setBackgroundRole(QPalette::Base);
    label->setForegroundRole(QPalette::Text);
    label->setAutoFillBackground(true);
    label->setFont(gothicFont(GothicFace::Fixed, 12));
    return label;
}

QPushButton* makeOption(QGroupBox* frame, const QString& caption, QButtonGroup* group, int id) {
    auto* button = new QPushButton(caption, frame);
    button->setCheckable(true);
    group->addButton(button, id);
    return button;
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
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose);
    setAcceptDrops(true);
    opener_ = new ImageOpener(this, kCaption, services_.loadImage);
    connect(opener_, &ImageOpener::decoded, this, &Form1::imageDecoded);
    connect(opener_, &ImageOpener::cancelled, this, [this] { emit imageOpenEnded(false); });
    buildControls();
    addDesktopConventions();

    // Load: the defaults are the member initializers, then what the last run remembered; the
    // other two windows wait hidden.
    restoreSettings();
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
    if (WindowSettings::previewOpen()) {
        mnuPreview->setChecked(true);
    }
}

Form1::~Form1() {
    // The label box loses the focus while the base class tears the window down; its
    // editingFinished must not reach this half-destroyed window.
    disconnect(Text1, nullptr, this, nullptr);
}

void Form1::buildControls() {
    setFont(gothicFont(GothicFace::Proportional, 9));

    mnuFile = menuBar()->addAction(QStringLiteral("ファイル"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));
    connect(mnuFile, &QAction::triggered, this, &Form1::mnuFile_Click);
    buildMenus();

    auto* client = new QWidget(this);
    client->setFixedSize(twipsToPixels(10365), twipsToPixels(6420));
    setCentralWidget(client);

    Label9 = makeLabel(client, QStringLiteral("ラベル名"), Qt::AlignLeft | Qt::AlignTop);
    Label9->setFont(gothicFont(GothicFace::Proportional, 11.25));

    Text1 = new QLineEdit(QStringLiteral("Name"), client);
    Text1->setFont(gothicFont(GothicFace::Proportional, 9.75));
    // A file dropped anywhere on the window opens it, the text box included.
    Text1->setAcceptDrops(false);
    connect(Text1, &QLineEdit::textChanged, this, &Form1::Text1_Change);

    colorGroup_ = new QButtonGroup(this);
    Frame1 = new GroupFrame(QStringLiteral("Color"), client);
    Frame1->setFont(gothicFont(GothicFace::Fixed, 9));
    Option1 = makeOption(Frame1, QStringLiteral("MMP"), colorGroup_, 0);
    Option2 = makeOption(Frame1, QStringLiteral("TCP"), colorGroup_, 1);
    Option1->setChecked(true);
    connect(Option1, &QPushButton::clicked, this, &Form1::Option1_Click);
    connect(Option2, &QPushButton::clicked, this, &Form1::Option2_Click);

    targetGroup_ = new QButtonGroup(this);
    Frame2 = new GroupFrame(QStringLiteral("Target"), client);
    Frame2->setFont(gothicFont(GothicFace::Fixed, 9));
    Option3 = makeOption(Frame2, QStringLiteral("Ruputer"), targetGroup_, 0);
    Option4 = makeOption(Frame2, QStringLiteral("C-Bit"), targetGroup_, 1);
    Option3->setChecked(true);
    connect(Option3, &QPushButton::clicked, this, &Form1::Option3_Click);
    connect(Option4, &QPushButton::clicked, this, &Form1::Option4_Click);

    Command3 = new QPushButton(QStringLiteral("変換"), client);
    Command3->setFont(gothicFont(GothicFace::Proportional, 12));
    connect(Command3, &QPushButton::clicked, this, &Form1::Command3_Click);

    Picture1 = new PictureView(client);
    // The pointer read-outs follow the mouse with no button held too.
    Picture1->setMouseTracking(true);
    connect(Picture1, &PictureView::MouseDown, this, &Form1::Picture1_MouseDown);
    connect(Picture1, &PictureView::MouseMove, this, &Form1::Picture1_MouseMove);
    connect(Picture1, &PictureView::MouseUp, this, &Form1::Picture1_MouseUp);
    connect(Picture1, &PictureView::DblClick, this, &Form1::Picture1_DblClick);
    connect(Picture1, &PictureView::KeyDown, this, &Form1::Picture1_KeyDown);

    VScroll1 = new QScrollBar(Qt::Vertical, client);
    VScroll1->setRange(0, 327);
    VScroll1->setPageStep(16);
    connect(VScroll1, &QScrollBar::valueChanged, this, &Form1::VScroll1_Change);

    HScroll1 = new QScrollBar(Qt::Horizontal, client);
    HScroll1->setRange(0, 100);
    HScroll1->setPageStep(100);
    connect(HScroll1, &QScrollBar::valueChanged, this, &Form1::HScroll1_Change);

    Label1 = makeLabel(client, QStringLiteral("X:"), Qt::AlignCenter);
    Label3 = makeReadOut(client);
    Label2 = makeLabel(client, QStringLiteral("Y:"), Qt::AlignCenter);
    Label4 = makeReadOut(client);
    Label5 = makeLabel(client, QStringLiteral("WX:"), Qt::AlignCenter);
    Label7 = makeReadOut(client);
    Label6 = makeLabel(client, QStringLiteral("WY:"), Qt::AlignCenter);
    Label8 = makeReadOut(client);

    StatusBar1 = new QStatusBar(client);
    StatusBar1->setSizeGripEnabled(false);

    // The layout table: name, left, top, width, height in twips; options inside their frames.
    const ControlPlacement layoutTable[] = {
        {Label9, "Label9", 240, 0, 855, 255},
        {Text1, "Text1", 1200, 0, 8895, 285},
        {Frame1, "Frame1", 120, 360, 975, 1095},
        {Option1, "Option1", 120, 240, 735, 350},
        {Option2, "Option2", 120, 600, 735, 350},
        {Frame2, "Frame2", 120, 1560, 975, 1095},
        {Option3, "Option3", 120, 240, 735, 350},
        {Option4, "Option4", 120, 600, 735, 350},
        {Command3, "Command3", 120, 3000, 975, 735},
        {Picture1, "Picture1", 1200, 360, 8895, 5775},
        {VScroll1, "VScroll1", 10080, 360, 252, kVScrollTwips},
        {HScroll1, "HScroll1", 1200, 6120, kHScrollTwips, 252},
        {Label1, "Label1", 240, 5040, 255, 255},
        {Label3, "Label3", 480, 5040, 615, 255},
        {Label2, "Label2", 240, 5280, 255, 255},
        {Label4, "Label4", 480, 5280, 615, 255},
        {Label5, "Label5", 120, 5640, 375, 255},
        {Label7, "Label7", 480, 5640, 615, 255},
        {Label6, "Label6", 120, 5880, 375, 255},
        {Label8, "Label8", 480, 5880, 615, 255},
        {StatusBar1, "StatusBar1", 0, 6390, 10365, 30},
    };
    for (const ControlPlacement& row : layoutTable) {
        row.control->setObjectName(QString::fromLatin1(row.name));
        placeInTwips(*row.control, row.left, row.top, row.width, row.height);
    }
    fitCaption(Label9);

    view_ = ViewModel(QSize(Picture1->clientWidth(), Picture1->clientHeight()), v_.Zoom);

    // A fixed frame: the window is exactly the menu bar over the client area.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
    const int menuHeight = menuBar()->sizeHint().height();
    move(twipsToPixels(540), std::max(0, twipsToPixels(2370) - menuHeight));
}

void Form1::addDesktopConventions() {
    // The caption stays "ファイル" as it is; the keys a menu bar is expected to answer come as
    // shortcuts of the same command.
    mnuFile->setShortcuts({QKeySequence(QKeySequence::Open), QKeySequence(Qt::ALT | Qt::Key_F)});

    // The button that is down stands out in the highlight colour, sunken.
    for (QPushButton* option : {Option1, Option2, Option3, Option4}) {
        option->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: palette(highlight);"
                                             " color: palette(highlighted-text); border: 2px inset palette(dark); }"));
    }

    Picture1->setEmptyHint(
        QStringLiteral("「ファイル」または Ctrl+O で画像を開くか、ここへ画像ファイルをドロップしてください"));
    connect(Picture1, &PictureView::Wheel, this, &Form1::Picture1_Wheel);

    connect(colorGroup_, &QButtonGroup::idClicked, this, &Form1::rememberSettings);
    connect(targetGroup_, &QButtonGroup::idClicked, this, &Form1::rememberSettings);
    connect(Text1, &QLineEdit::editingFinished, this, &Form1::rememberSettings);
}

void Form1::buildMenus() {
    // "ファイル" stays a command of its own on the menu bar; the newer commands get menus beside it.
    mnuData = menuBar()->addMenu(QStringLiteral("データ"));
    mnuData->setObjectName(QStringLiteral("mnuData"));
    mnuOpenData = mnuData->addAction(QStringLiteral("データを開く…"));
    mnuOpenData->setObjectName(QStringLiteral("mnuOpenData"));
    mnuOpenData->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    connect(mnuOpenData, &QAction::triggered, this, &Form1::mnuOpenData_Click);

    mnuView = menuBar()->addMenu(QStringLiteral("表示"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuPreview = mnuView->addAction(QStringLiteral("プレビュー"));
    mnuPreview->setObjectName(QStringLiteral("mnuPreview"));
    mnuPreview->setCheckable(true);
    mnuPreview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(mnuPreview, &QAction::toggled, this, &Form1::mnuPreview_Toggled);
    mnuSavePreview = mnuView->addAction(QStringLiteral("プレビューを保存…"));
    mnuSavePreview->setObjectName(QStringLiteral("mnuSavePreview"));
    connect(mnuSavePreview, &QAction::triggered, this, &Form1::mnuSavePreview_Click);
    // Checked, the "調整" panel's values change what "変換" writes; the check shows it with the
    // preview closed too.
    mnuAdjust = mnuView->addAction(QStringLiteral("調整を使う"));
    mnuAdjust->setObjectName(QStringLiteral("mnuAdjust"));
    mnuAdjust->setCheckable(true);
    connect(mnuAdjust, &QAction::toggled, this, &Form1::mnuAdjust_Toggled);

    mnuBox = menuBar()->addMenu(QStringLiteral("範囲"));
    mnuBox->setObjectName(QStringLiteral("mnuBox"));
    mnuSelectAll = mnuBox->addAction(QStringLiteral("すべて選択"));
    mnuSelectAll->setObjectName(QStringLiteral("mnuSelectAll"));
    // The label box takes Ctrl+A for its own text while it has the focus.
    mnuSelectAll->setShortcut(QKeySequence::SelectAll);
    connect(mnuSelectAll, &QAction::triggered, this, &Form1::mnuSelectAll_Click);
    mnuSetBox = mnuBox->addAction(QStringLiteral("範囲を指定…"));
    mnuSetBox->setObjectName(QStringLiteral("mnuSetBox"));
    connect(mnuSetBox, &QAction::triggered, this, &Form1::mnuSetBox_Click);
    mnuSelectAll->setEnabled(false);
    mnuSetBox->setEnabled(false);

    boxReadOut = new QLabel(menuBar());
    boxReadOut->setObjectName(QStringLiteral("boxReadOut"));
    boxReadOut->setContentsMargins(0, 0, 8, 0);
    menuBar()->setCornerWidget(boxReadOut, Qt::TopRightCorner);

    preview_ = new PreviewPlumbing(this, kCaption, [this] {
        return previewContent(conversionInput(), tool_.shownBox(), Text1->text().isEmpty());
    });
    // Ctrl+P closes the preview from the preview too.
    preview_->window()->addAction(mnuPreview);
    connect(preview_, &PreviewPlumbing::closed, this, [this] { mnuPreview->setChecked(false); });
    connect(preview_->window()->adjustment(), &AdjustmentPanel::adjusted, this, &Form1::Adjustment_Change);
}

void Form1::restoreSettings() {
    const RememberedChoices remembered = WindowSettings::choices(Text1->text());
    v_.ColorMode = remembered.ColorMode;
    v_.Target = remembered.Target;
    (v_.ColorMode == 0 ? Option1 : Option2)->setChecked(true);
    (v_.Target == 0 ? Option3 : Option4)->setChecked(true);
    Text1->setText(remembered.labelName);
    const RememberedAdjustment adjustment = WindowSettings::adjustment();
    adjustment_ = adjustment.preparation;
    mnuAdjust->setChecked(adjustment.inUse);
    preview_->window()->adjustment()->setValues(adjustment_, adjustment.inUse);
}

void Form1::rememberSettings() const {
    WindowSettings::rememberChoices({v_.ColorMode, v_.Target, Text1->text()});
}

PreviewWindow* Form1::previewWindow() const {
    return preview_->window();
}

// The one place the conversion's settings are put together: whatever else comes to change what
// the conversion reads belongs here, and calls preview_->changed() when it changes.
ConversionInput Form1::conversionInput() const {
    ConversionSettings settings;
    settings.Target = v_.Target;
    settings.ColorMode = v_.ColorMode;
    settings.name = Text1->text().toStdString();
    if (adjustmentInUse_) {
        settings.preparation = adjustment_;
    }
    return view_.conversionInput(std::move(settings), *Picture1);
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
    emit imageOpenEnded(true);
}

void Form1::showLoadError(const QString& path, const LoadError& error) {
    showWarning(this, kCaption, QStringLiteral("loadError"), loadErrorMessage(path, error));
}

void Form1::installImage(QImage image, QImage alpha) {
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
    RefreshView();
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
    std::optional<OpenedData> data = openDataFile(this, kCaption, path, services_.chooseLabel);
    if (!data) {
        return false;
    }
    installImage(std::move(data->picture));
    // Converting the block again should give the same label and the same number of levels.
    Text1->setText(data->label);
    (data->ColorMode == 0 ? Option1 : Option2)->click();
    return true;
}

void Form1::mnuPreview_Toggled(bool open) {
    WindowSettings::rememberPreviewOpen(open);
    preview_->setOpen(open);
}

void Form1::mnuSavePreview_Click() {
    preview_->save(services_.choosePreviewFile);
}

void Form1::mnuAdjust_Toggled(bool inUse) {
    adjustmentInUse_ = inUse;
    preview_->window()->adjustment()->setValues(adjustment_, inUse);
    WindowSettings::rememberAdjustment({adjustmentInUse_, adjustment_});
    preview_->changed();
}

void Form1::Adjustment_Change(const Preparation& preparation, bool inUse) {
    adjustment_ = preparation;
    if (mnuAdjust->isChecked() != inUse) {
        mnuAdjust->setChecked(inUse); // remembers and refreshes through its handler
        return;
    }
    WindowSettings::rememberAdjustment({adjustmentInUse_, adjustment_});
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
    preview_->changed();
}

void Form1::Option1_Click() {
    v_.ColorMode = 0;
    preview_->changed();
}

void Form1::Option2_Click() {
    v_.ColorMode = 1;
    preview_->changed();
}

void Form1::Option3_Click() {
    v_.Target = 0;
    preview_->changed();
}

void Form1::Option4_Click() {
    v_.Target = 1;
    preview_->changed();
}

void Form1::Command3_Click() {
    const ConversionInput input = conversionInput();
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

void Form1::followBox() {
    const std::optional<QRect> box = boxInImage();
    boxReadOut->setText(box ? QStringLiteral("X %1, Y %2, %3 × %4 ピクセル")
                                  .arg(box->x())
                                  .arg(box->y())
                                  .arg(box->width())
                                  .arg(box->height())
                            : QString());
    preview_->changed();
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
    showStep(tool_.SetBox(cells[0], cells[1], cells[2], cells[3]));
    // The arrows go on from here.
    Picture1->setFocus(Qt::OtherFocusReason);
}

void Form1::mnuSelectAll_Click() {
    if (!view_.clip().image.isNull()) {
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
    // A box off the picture or of no size is not one the dialog gives; it is refused all the same.
    if (chosen && !chosen->isEmpty() && image.rect().contains(*chosen)) {
        placeBox(*chosen);
    }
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
    rememberSettings();
    // Unload: the result and progress windows go with the main window. The result window asks
    // first when its text would be lost; cancelling there keeps both open.
    if (!form2_->close()) {
        event->ignore();
        return;
    }
    form3_->close();
    // Hidden, not closed: whether the preview was open is remembered for the next start.
    preview_->window()->hide();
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
