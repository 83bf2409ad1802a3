#include "form1_controls.h"

#include "change.h"
#include "group_frame.h"
#include "picture_view.h"
#include "view_model.h"
#include "window_layout.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>

#include <algorithm>
#include <tuple>

namespace trimconv {

namespace {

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

QAction* makeAction(QMenu* menu, const QString& caption, const char* name) {
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QMenu* makeMenu(QMainWindow* form, const QString& caption, const char* name) {
    QMenu* menu = form->menuBar()->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    return menu;
}

} // namespace

void Form1Controls::setupUi(QMainWindow* form) {
    form->setFont(gothicFont(GothicFace::Proportional, 9));
    buildMenus(form);
    buildClient(form);
    addDesktopConventions();

    // A fixed frame: the window is exactly the menu bar over the client area.
    form->layout()->setSizeConstraint(QLayout::SetFixedSize);
    form->adjustSize();
    const int menuHeight = form->menuBar()->sizeHint().height();
    form->move(twipsToPixels(540), std::max(0, twipsToPixels(2370) - menuHeight));
}

void Form1Controls::buildMenus(QMainWindow* form) {
    mnuFile = form->menuBar()->addAction(QStringLiteral("ファイル"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));

    // "ファイル" stays a command of its own on the menu bar; the newer commands get menus beside it.
    mnuData = makeMenu(form, QStringLiteral("データ"), "mnuData");
    mnuOpenData = makeAction(mnuData, QStringLiteral("データを開く…"), "mnuOpenData");
    mnuOpenData->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));

    mnuView = makeMenu(form, QStringLiteral("表示"), "mnuView");
    mnuPreview = makeAction(mnuView, QStringLiteral("プレビュー"), "mnuPreview");
    mnuPreview->setCheckable(true);
    mnuPreview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuSavePreview = makeAction(mnuView, QStringLiteral("プレビューを保存…"), "mnuSavePreview");
    // Checked, the "調整" panel's values change what "変換" writes; the check shows it with the
    // preview closed too.
    mnuAdjust = makeAction(mnuView, QStringLiteral("調整を使う"), "mnuAdjust");
    mnuAdjust->setCheckable(true);
    mnuNextFrame = makeAction(mnuView, QCoreApplication::translate("Form1", "次のコマ"), "mnuNextFrame");
    mnuNextFrame->setShortcut(QKeySequence(Qt::Key_PageDown));
    mnuPrevFrame = makeAction(mnuView, QCoreApplication::translate("Form1", "前のコマ"), "mnuPrevFrame");
    mnuPrevFrame->setShortcut(QKeySequence(Qt::Key_PageUp));
    mnuNextFrame->setEnabled(false);
    mnuPrevFrame->setEnabled(false);
    mnuMask = mnuView->addMenu(QStringLiteral("マスク"));
    mnuMask->setObjectName(QStringLiteral("mnuMask"));
    auto* masks = new QActionGroup(form);
    for (auto [action, caption, name] :
         {std::tuple{&mnuMaskNone, QStringLiteral("なし"), "mnuMaskNone"},
          std::tuple{&mnuMaskOpaque, QStringLiteral("不透明を 1"), "mnuMaskOpaque"},
          std::tuple{&mnuMaskTransparent, QStringLiteral("透明を 1"), "mnuMaskTransparent"}}) {
        *action = makeAction(mnuMask, caption, name);
        (*action)->setCheckable(true);
        masks->addAction(*action);
    }
    mnuMaskNone->setChecked(true);

    mnuBox = makeMenu(form, QStringLiteral("範囲"), "mnuBox");
    mnuSelectAll = makeAction(mnuBox, QStringLiteral("すべて選択"), "mnuSelectAll");
    // The label box takes Ctrl+A for its own text while it has the focus.
    mnuSelectAll->setShortcut(QKeySequence::SelectAll);
    mnuSetBox = makeAction(mnuBox, QStringLiteral("範囲を指定…"), "mnuSetBox");
    mnuSplitFrames = makeAction(mnuBox, QCoreApplication::translate("Form1", "コマに分ける…"), "mnuSplitFrames");
    // Drawing the first frame (or Ctrl+A) and this key split a sheet in two steps.
    mnuSplitFrames->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    mnuSelectAll->setEnabled(false);
    mnuSetBox->setEnabled(false);
    mnuSplitFrames->setEnabled(false);

    boxReadOut = new QLabel(form->menuBar());
    boxReadOut->setObjectName(QStringLiteral("boxReadOut"));
    boxReadOut->setContentsMargins(0, 0, 8, 0);
    form->menuBar()->setCornerWidget(boxReadOut, Qt::TopRightCorner);
}

void Form1Controls::buildClient(QMainWindow* form) {
    auto* client = new QWidget(form);
    client->setFixedSize(twipsToPixels(10365), twipsToPixels(6420));
    form->setCentralWidget(client);

    Label9 = makeLabel(client, QStringLiteral("ラベル名"), Qt::AlignLeft | Qt::AlignTop);
    Label9->setFont(gothicFont(GothicFace::Proportional, 11.25));

    Text1 = new QLineEdit(QString::fromUtf8(kDefaultLabel), client);
    Text1->setFont(gothicFont(GothicFace::Proportional, 9.75));
    // A file dropped anywhere on the window opens it, the text box included.
    Text1->setAcceptDrops(false);

    colorGroup = new QButtonGroup(form);
    Frame1 = new GroupFrame(QStringLiteral("Color"), client);
    Frame1->setFont(gothicFont(GothicFace::Fixed, 9));
    Option1 = makeOption(Frame1, QStringLiteral("MMP"), colorGroup, 0);
    Option2 = makeOption(Frame1, QStringLiteral("TCP"), colorGroup, 1);
    Option1->setChecked(true);

    targetGroup = new QButtonGroup(form);
    Frame2 = new GroupFrame(QStringLiteral("Target"), client);
    Frame2->setFont(gothicFont(GothicFace::Fixed, 9));
    Option3 = makeOption(Frame2, QStringLiteral("Ruputer"), targetGroup, 0);
    Option4 = makeOption(Frame2, QStringLiteral("C-Bit"), targetGroup, 1);
    Option3->setChecked(true);

    Command3 = new QPushButton(QStringLiteral("変換"), client);
    Command3->setFont(gothicFont(GothicFace::Proportional, 12));

    Picture1 = new PictureView(client);
    // The pointer read-outs follow the mouse with no button held too.
    Picture1->setMouseTracking(true);

    VScroll1 = new QScrollBar(Qt::Vertical, client);
    VScroll1->setRange(0, 327);
    VScroll1->setPageStep(16);

    HScroll1 = new QScrollBar(Qt::Horizontal, client);
    HScroll1->setRange(0, 100);
    HScroll1->setPageStep(100);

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
}

void Form1Controls::addDesktopConventions() {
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
}

} // namespace trimconv
