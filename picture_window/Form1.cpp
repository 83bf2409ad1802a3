#include "Form1.h"

#include "Form2.h"
#include "Form3.h"
#include "data_decoder.h"
#include "data_messages.h"
#include "device_picture.h"
#include "image_pixels.h"
#include "load_messages.h"
#include "picture_loading.h"
#include "picture_view.h"
#include "view_geometry.h"
#include "view_past_edge.h"
#include "wheel_scroll.h"
#include "window_layout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QInputDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace trimconv {

namespace {

const QString kCaption = QStringLiteral("画像トリミング変換");

// Boxes of more cells than this are described but not drawn, so the preview keeps up with the mouse.
constexpr std::int64_t kPreviewCellLimit = std::int64_t{2048} * 2048;
// The preview redraws at most once in this many milliseconds, about a screen refresh.
constexpr qint64 kPreviewFrameMs = 16;

// Where the window program keeps what it remembers between runs (the preview window's state too).
const QString kSettingsOwner = QStringLiteral("trimconv");
const QString kImageFolderKey = QStringLiteral("main/imageFolder");
const QString kTargetKey = QStringLiteral("main/target");
const QString kColorModeKey = QStringLiteral("main/colorMode");
const QString kLabelNameKey = QStringLiteral("main/labelName");
const QString kPreviewOpenKey = QStringLiteral("preview/open");

// A remembered option that is neither 0 nor 1 (an edited or damaged file) falls back to 0.
std::int16_t rememberedOption(const QSettings& settings, const QString& key) {
    return settings.value(key, 0).toInt() == 1 ? 1 : 0;
}

// Lengths of the scroll bars in twips; their large steps follow from them.
constexpr int kHScrollTwips = 8865;
constexpr int kVScrollTwips = 5775;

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

// A file dialog, starting in the last image's folder, that returns the chosen path, or an empty one
// when the user cancels.
QString chooseFile(QWidget* parent, const QString& title, const QString& filter, QFileDialog::AcceptMode mode,
                   const QString& suffix = QString()) {
    QFileDialog dialog(parent, title, Form1::lastImageFolder(), filter);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setAcceptMode(mode);
    dialog.setDefaultSuffix(suffix);
    // Qt's own dialog matches the filter without regard to case, so FOO.BMP shows under *.bmp.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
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

Form1::Form1(ImageChooser chooser, const QString& startImage)
    : chooser_(std::move(chooser)), loader_([](const QString& path) { return loadPicture(path); }),
      decoder_(std::make_unique<QThreadPool>()) {
    decoder_->setMaxThreadCount(1);
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaption);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_QuitOnClose);
    setAcceptDrops(true);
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
        rememberImageFolder(startImage);
        openImage(startImage);
    }
    if (QSettings(kSettingsOwner, kSettingsOwner).value(kPreviewOpenKey, false).toBool()) {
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
    connect(Text1, &QLineEdit::textChanged, this, &Form1::previewChanged);

    colorGroup_ = new QButtonGroup(this);
    Frame1 = new QGroupBox(QStringLiteral("Color"), client);
    Frame1->setFont(gothicFont(GothicFace::Fixed, 9));
    Option1 = makeOption(Frame1, QStringLiteral("MMP"), colorGroup_, 0);
    Option2 = makeOption(Frame1, QStringLiteral("TCP"), colorGroup_, 1);
    Option1->setChecked(true);
    connect(Option1, &QPushButton::clicked, this, &Form1::Option1_Click);
    connect(Option2, &QPushButton::clicked, this, &Form1::Option2_Click);

    targetGroup_ = new QButtonGroup(this);
    Frame2 = new QGroupBox(QStringLiteral("Target"), client);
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

    ViewW_ = viewCells(Picture1->clientWidth(), v_.Zoom);
    ViewH_ = viewCells(Picture1->clientHeight(), v_.Zoom);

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

void Form1::restoreSettings() {
    const QSettings settings(kSettingsOwner, kSettingsOwner);
    v_.ColorMode = rememberedOption(settings, kColorModeKey);
    v_.Target = rememberedOption(settings, kTargetKey);
    (v_.ColorMode == 0 ? Option1 : Option2)->setChecked(true);
    (v_.Target == 0 ? Option3 : Option4)->setChecked(true);
    Text1->setText(settings.value(kLabelNameKey, Text1->text()).toString());
}

void Form1::rememberSettings() const {
    QSettings settings(kSettingsOwner, kSettingsOwner);
    settings.setValue(kColorModeKey, static_cast<int>(v_.ColorMode));
    settings.setValue(kTargetKey, static_cast<int>(v_.Target));
    settings.setValue(kLabelNameKey, Text1->text());
}

void Form1::rememberImageFolder(const QString& imagePath) {
    QSettings settings(kSettingsOwner, kSettingsOwner);
    settings.setValue(kImageFolderKey, QFileInfo(imagePath).absolutePath());
}

QString Form1::lastImageFolder() {
    const QSettings settings(kSettingsOwner, kSettingsOwner);
    const QString folder = settings.value(kImageFolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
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

    preview_ = new PreviewWindow(this);
    // Ctrl+P closes the preview from the preview too.
    preview_->addAction(mnuPreview);
    connect(preview_, &PreviewWindow::closed, this, [this] { mnuPreview->setChecked(false); });
    previewTimer_ = new QTimer(this);
    previewTimer_->setObjectName(QStringLiteral("previewTimer"));
    previewTimer_->setSingleShot(true);
    connect(previewTimer_, &QTimer::timeout, this, &Form1::refreshPreview);
}

QString Form1::chooseImageFile(QWidget* parent) {
    return chooseFile(parent, QString(), QStringLiteral("ビットマップ (*.bmp);;すべて (*.*)"), QFileDialog::AcceptOpen);
}

QString Form1::chooseDataFile(QWidget* parent) {
    return chooseFile(parent, QStringLiteral("データを開く"),
                      QStringLiteral("アセンブラデータ (*.s *.asm *.inc *.txt);;すべて (*.*)"),
                      QFileDialog::AcceptOpen);
}

QString Form1::choosePreviewFile(QWidget* parent) {
    return chooseFile(parent, QStringLiteral("プレビューを保存"), QStringLiteral("PNG 画像 (*.png)"),
                      QFileDialog::AcceptSave, QStringLiteral("png"));
}

int Form1::chooseLabel(QWidget* parent, const QStringList& labels) {
    bool ok = false;
    const QString chosen = QInputDialog::getItem(parent, QStringLiteral("データを開く"),
                                                 QStringLiteral("開くデータを選んでください："), labels, 0, false, &ok);
    return ok ? static_cast<int>(labels.indexOf(chosen)) : -1;
}

void Form1::setDataChoosers(ImageChooser file, LabelChooser label) {
    dataChooser_ = std::move(file);
    labelChooser_ = std::move(label);
}

void Form1::setPreviewFileChooser(ImageChooser chooser) {
    previewFileChooser_ = std::move(chooser);
}

void Form1::mnuFile_Click() {
    if (loading_) {
        return;
    }
    const QString path = chooser_ ? chooser_(this) : QString();
    show();
    raise();
    activateWindow();
    if (path.isEmpty()) {
        return;
    }
    rememberImageFolder(path);
    openImage(path);
}

bool Form1::openImage(const QString& path) {
    if (loading_) {
        return false;
    }
    // Decode first: a file that fails leaves image, view, scroll bars and selection untouched.
    std::optional<LoadedPicture> decoded = decodeInBackground(path);
    if (!decoded) {
        return false;
    }
    LoadedPicture loaded = std::move(*decoded);
    if (!loaded.ok()) {
        showLoadError(path, *loaded.error);
        return false;
    }
    installImage(std::move(loaded.image));
    return true;
}

void Form1::installImage(QImage image) {
    // The view copies from 32-bit pixels, the form every loaded image comes in.
    if (image.format() != QImage::Format_RGB32) {
        image = image.convertToFormat(QImage::Format_RGB32);
    }
    v_.sel.SelState = 0;
    HScroll1->setValue(0);
    VScroll1->setValue(0);
    PictureClip1.image = std::move(image);

    const std::int16_t Zoom = v_.Zoom;
    ViewW_ = viewCells(Picture1->clientWidth(), Zoom);
    ViewH_ = viewCells(Picture1->clientHeight(), Zoom);

    const AxisSetup across = axisSetup(PictureClip1.image.width(), ViewW_, Picture1->clientWidth(), Zoom);
    HScroll1->setMaximum(across.maximum);
    if (across.visible) {
        HScroll1->setPageStep(largeStep(kHScrollTwips, Zoom));
    }
    HScroll1->setVisible(across.visible);

    const AxisSetup down = axisSetup(PictureClip1.image.height(), ViewH_, Picture1->clientHeight(), Zoom);
    VScroll1->setMaximum(down.maximum);
    if (down.visible) {
        VScroll1->setPageStep(largeStep(kVScrollTwips, Zoom));
    }
    VScroll1->setVisible(down.visible);

    PictureClip1.clipSize = QSize(across.clip, down.clip);
    PictureClip1.stretchSize = QSize(across.stretch, down.stretch);
    RefreshView();
}

void Form1::mnuOpenData_Click() {
    const QString path = dataChooser_ ? dataChooser_(this) : QString();
    if (!path.isEmpty()) {
        openData(path);
    }
}

bool Form1::openData(const QString& path) {
    // One picture arrives at a time, as for images.
    if (loading_) {
        return false;
    }
    const QString shownPath = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showMessage(QStringLiteral("dataError"),
                    QStringLiteral("データを開けませんでした：\n%1\n\n理由：%2").arg(shownPath, file.errorString()));
        return false;
    }
    const QByteArray text = file.readAll();
    DecodedData data = decodeData(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (data.fault) {
        showMessage(
            QStringLiteral("dataError"),
            QStringLiteral("データを読めませんでした：\n%1\n\n%2").arg(shownPath, dataErrorMessage(*data.fault)));
        return false;
    }
    int chosen = 0;
    if (data.blocks.size() > 1) {
        QStringList labels;
        for (const DataBlock& block : data.blocks) {
            labels << QStringLiteral("%1（%2 行目）").arg(QString::fromStdString(block.label)).arg(block.firstLine);
        }
        chosen = labelChooser_ ? labelChooser_(this, labels) : -1;
        if (chosen < 0 || chosen >= labels.size()) {
            return false;
        }
    }
    const DataBlock& block = data.blocks[static_cast<std::size_t>(chosen)];
    QImage picture = levelsPicture(block.image);
    if (picture.isNull()) {
        showMessage(QStringLiteral("dataError"),
                    QStringLiteral("データの絵が大きすぎて開けませんでした：\n%1").arg(shownPath));
        return false;
    }
    installImage(std::move(picture));
    // Converting the block again should give the same label and the same number of levels.
    Text1->setText(QString::fromStdString(block.label));
    (block.ColorMode == 0 ? Option1 : Option2)->click();
    return true;
}

void Form1::showMessage(const QString& name, const QString& text) {
    // Window-modal and not waited for, like the load error.
    auto* box = new QMessageBox(QMessageBox::Warning, kCaption, text, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(name);
    box->open();
}

void Form1::mnuPreview_Toggled(bool open) {
    QSettings(kSettingsOwner, kSettingsOwner).setValue(kPreviewOpenKey, open);
    if (!open) {
        preview_->hide();
        return;
    }
    refreshPreview();
    preview_->show();
    preview_->raise();
}

void Form1::mnuSavePreview_Click() {
    // Saved from the current box whether the preview window is open or not.
    const PreviewContent content = currentPreview();
    preview_->showPicture(content.picture, content.facts);
    if (content.picture.isNull()) {
        showMessage(QStringLiteral("previewError"), content.facts.width > 0
                                                        ? QStringLiteral("範囲が大きすぎるため、保存できません。")
                                                        : QStringLiteral("範囲が選択されていません。"));
        return;
    }
    const QString path = previewFileChooser_ ? previewFileChooser_(this) : QString();
    if (path.isEmpty()) {
        return;
    }
    const QString error = preview_->savePicture(path);
    if (!error.isEmpty()) {
        showMessage(QStringLiteral("previewError"), error);
    }
}

void Form1::previewChanged() {
    if (preview_ == nullptr || !preview_->isVisible() || previewTimer_->isActive()) {
        return;
    }
    // The first change after a pause shows on the next pass of the event loop; a stream of mouse
    // moves redraws the preview once a frame, so the box itself never waits for it.
    const qint64 since = previewClock_.isValid() ? previewClock_.elapsed() : kPreviewFrameMs;
    previewTimer_->start(static_cast<int>(std::clamp<qint64>(kPreviewFrameMs - since, 0, kPreviewFrameMs)));
}

void Form1::refreshPreview() {
    previewTimer_->stop();
    previewClock_.start();
    const PreviewContent content = currentPreview();
    preview_->showPicture(content.picture, content.facts);
}

PreviewContent Form1::currentPreview() const {
    PreviewContent content;
    content.facts.emptyName = Text1->text().isEmpty();
    const Selection& s = v_.sel;
    if (s.StartX == -1 || s.SelState == 0) {
        return content;
    }
    // While it is drawn the box runs to the pointer's cell.
    Selection box = s;
    if (s.SelState == -1) {
        box.EndX = v_.CurX;
        box.EndY = v_.CurY;
    }
    const std::int64_t left = std::min(box.StartX, box.EndX);
    const std::int64_t right = std::max(box.StartX, box.EndX);
    const std::int64_t top = std::min(box.StartY, box.EndY);
    const std::int64_t bottom = std::max(box.StartY, box.EndY);
    if (right == left || bottom == top) {
        return content;
    }
    const BlockSize size = blockSize(right - left, bottom - top, v_.ColorMode);
    PreviewFacts& facts = content.facts;
    facts.width = size.width;
    facts.height = size.height;
    facts.bands = size.bands;
    facts.planes = size.planes;
    facts.headerWraps = v_.Target == 0 && ruputerHeaderWraps(size.width, size.height);
    // The image shows from cell 0, 0 for as many cells as the clip holds; anything else converts
    // from the view's background or as white.
    facts.reachesOutside = left < 0 || top < 0 || right > PictureClip1.clipSize.width() ||
                           bottom > PictureClip1.clipSize.height() || PictureClip1.image.isNull();
    if (size.width * size.height <= kPreviewCellLimit) {
        ConversionSettings settings;
        settings.Zoom = v_.Zoom;
        settings.Target = v_.Target;
        settings.ColorMode = v_.ColorMode;
        content.picture = levelsPicture(deviceLevels(box, settings, *Picture1));
    }
    return content;
}

void Form1::setPictureLoader(PictureLoader loader) {
    loader_ = std::move(loader);
}

std::optional<LoadedPicture> Form1::decodeInBackground(const QString& path) {
    loading_ = true;
    QEventLoop loop;
    QFutureWatcher<LoadedPicture> watcher;
    connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    // A busy indicator, shown only when decoding takes long enough to notice.
    QProgressDialog progress(QStringLiteral("画像を読み込んでいます…"), QStringLiteral("キャンセル"), 0, 0, this);
    progress.setObjectName(QStringLiteral("loadProgress"));
    progress.setWindowTitle(kCaption);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    progress.setValue(0);
    connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    watcher.setFuture(QtConcurrent::run(decoder_.get(), [load = loader_, path] { return load(path); }));
    // The window keeps painting and answering while the worker decodes.
    loop.exec();
    loading_ = false;
    if (progress.wasCanceled() || !watcher.isFinished()) {
        return std::nullopt; // the worker finishes on its own; what it decoded is dropped
    }
    return watcher.future().takeResult();
}

void Form1::showLoadError(const QString& path, const LoadError& error) {
    // Window-modal and not waited for: a drop or a menu command returns at once.
    auto* box = new QMessageBox(QMessageBox::Warning, kCaption, loadErrorMessage(path, error), QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("loadError"));
    box->open();
}

void Form1::RefreshView() {
    PictureClip1.clipOrigin = QPoint(HScroll1->value(), VScroll1->value());
    if (PictureClip1.image.isNull()) {
        Picture1->clearPicture();
    } else {
        Picture1->setPicture(PictureClip1.image, QRect(PictureClip1.clipOrigin, PictureClip1.clipSize),
                             PictureClip1.stretchSize);
    }
    v_.sel.SelState = 0;
    previewChanged();
}

void Form1::HScroll1_Change() {
    RefreshView();
}

void Form1::VScroll1_Change() {
    RefreshView();
}

void Form1::Option1_Click() {
    v_.ColorMode = 0;
    previewChanged();
}

void Form1::Option2_Click() {
    v_.ColorMode = 1;
    previewChanged();
}

void Form1::Option3_Click() {
    v_.Target = 0;
    previewChanged();
}

void Form1::Option4_Click() {
    v_.Target = 1;
    previewChanged();
}

void Form1::Command3_Click() {
    ConversionSettings settings;
    settings.Zoom = v_.Zoom;
    settings.Target = v_.Target;
    settings.ColorMode = v_.ColorMode;
    settings.name = Text1->text().toStdString();
    // A box dragged past the view's edge still lies over the image: the cells out there are read
    // from the image itself (seen as the view at Zoom 4, the command line's reading), not as white.
    const ImagePixels image(PictureClip1.image);
    const ViewPastEdge pixels(*Picture1, Picture1->clientWidth(), Picture1->clientHeight(), image,
                              PictureClip1.clipOrigin.x() * v_.Zoom, PictureClip1.clipOrigin.y() * v_.Zoom);
    change(v_.sel, settings, pixels, *form3_, *form2_);
}

void Form1::DrawSelectionBox(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d) {
    const OutlineCorners corners = boxOutline(a, b, c, d, v_.Zoom);
    Picture1->drawOutline(corners.left, corners.top, corners.right, corners.bottom);
}

void Form1::Picture1_MouseDown(int Button, float X, float Y) {
    Selection& s = v_.sel;
    const bool left = (Button & 1) != 0;
    if (s.SelState == 1 && s.StartX != -1) {
        v_.GrabX = cellOf(X, v_.Zoom);
        v_.GrabY = cellOf(Y, v_.Zoom);
        if (grabsBox(v_.GrabX, v_.GrabY, s.StartX, s.StartY, s.EndX, s.EndY) && left) {
            v_.Moving = 1;
        } else {
            v_.Moving = 0;
            DrawSelectionBox(s.StartX, s.StartY, s.EndX, s.EndY);
        }
    }
    if (left && v_.Moving != 1) {
        s.StartX = cellOf(X, v_.Zoom);
        s.StartY = cellOf(Y, v_.Zoom);
        s.SelState = -1;
        DrawSelectionBox(s.StartX, s.StartY, s.StartX, s.StartY);
    } else if ((Button & 2) != 0) {
        s.SelState = 0;
        v_.Moving = 0;
        s.StartX = -1;
        s.StartY = -1;
        Label7->clear();
        Label8->clear();
    }
    previewChanged();
}

void Form1::Picture1_MouseMove(int /*Button*/, float X, float Y) {
    Selection& s = v_.sel;
    if (v_.Moving == 1) {
        const std::int16_t dx = dragStep(X, v_.GrabX, v_.Zoom);
        const std::int16_t dy = dragStep(Y, v_.GrabY, v_.Zoom);
        DrawSelectionBox(s.StartX, s.StartY, s.EndX, s.EndY);
        v_.GrabX = addCells(v_.GrabX, dx);
        v_.GrabY = addCells(v_.GrabY, dy);
        s.StartX = addCells(s.StartX, dx);
        s.EndX = addCells(s.EndX, dx);
        s.StartY = addCells(s.StartY, dy);
        s.EndY = addCells(s.EndY, dy);
        DrawSelectionBox(s.StartX, s.StartY, s.EndX, s.EndY);
    }
    if (s.SelState == -1) {
        DrawSelectionBox(s.StartX, s.StartY, v_.CurX, v_.CurY);
    }
    v_.CurX = cellOf(X, v_.Zoom);
    v_.CurY = cellOf(Y, v_.Zoom);
    Label3->setText(QString::number(v_.CurX + HScroll1->value()));
    Label4->setText(QString::number(v_.CurY + VScroll1->value()));
    if (s.SelState == -1) {
        Label7->setText(QString::number(std::abs(s.StartX - v_.CurX)));
        Label8->setText(QString::number(std::abs(s.StartY - v_.CurY)));
        DrawSelectionBox(s.StartX, s.StartY, v_.CurX, v_.CurY);
    }
    if (s.SelState == -1 || v_.Moving == 1) {
        previewChanged();
    }
}

void Form1::Picture1_MouseUp(int Button, float X, float Y) {
    if ((Button & 1) == 0) {
        return;
    }
    Selection& s = v_.sel;
    if (s.SelState != 1 && v_.Moving == 0) {
        s.EndX = cellOf(X, v_.Zoom);
        s.EndY = cellOf(Y, v_.Zoom);
        if (s.StartX > s.EndX) {
            std::swap(s.StartX, s.EndX);
        }
        if (s.StartY > s.EndY) {
            std::swap(s.StartY, s.EndY);
        }
        s.SelState = 1;
    } else {
        v_.Moving = 0;
    }
    previewChanged();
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
    preview_->hide();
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
    rememberImageFolder(path);
    openImage(path);
}

} // namespace trimconv
