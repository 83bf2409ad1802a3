/*
 * Builds every widget and menu of the main window for Form1Controls. setupUi runs the steps in a
 * fixed order: menus, then the client area, then the desktop conventions, then tool tips, and last
 * it fixes the window's size. That order matters for two reasons. The tool tips read back the
 * shortcuts set by the earlier steps. Every step after the builders uses pointers the builders
 * fill in. Controls are placed from a table in twips, each is given its own name as objectName,
 * and Qt parent-child ownership frees them with the window. No signal is connected here.
 */
#include "form1_controls.h"

#include "change.h"
#include "dialect.h"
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
    // The stretch is the percentage of the natural width that fits the room, held at 50 at least.
    // For example, 120 px of text in 90 px of room gives 90*100/120 = 75, while 300 px in 100 px
    // gives 33, which is raised to 50 and still overflows.
    QFont font = label->font();
    const int advance = QFontMetrics(font).horizontalAdvance(label->text());
    const int room = label->contentsRect().width();
    // Requiring a positive advance keeps the division below from dividing by zero when the room is
    // negative.
    if (advance > room && advance > 0) {
        font.setStretch(std::max(50, room * 100 / advance));
        label->setFont(font);
    }
}

// One row of the layout table.
struct ControlPlacement {
    // Not owned by the row: the widget already belongs to its Qt parent.
    QWidget* control;
    // A plain literal, turned into the objectName as Latin-1 when the table is applied.
    const char* name;
    int left, top, width, height; // twips, in the parent
};

// The parent takes ownership; the alignment is the only setting that differs between the captions
// made here.
QLabel* makeLabel(QWidget* parent, const QString& text, Qt::Alignment alignment) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment);
    return label;
}

// The pointer and box-size read-outs: bordered, right-aligned, on the text background.
QLabel* makeReadOut(QWidget* parent) {
    // Used for Label3, Label4, Label7 and Label8, whose text is rewritten as the pointer moves and
    // the box is drawn.
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setLineWidth(1);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The background role only shows because auto-fill is turned on below; without it the label
    // would be transparent over the client area.
    label->setBackgroundRole(QPalette::Base);
    label->setForegroundRole(QPalette::Text);
    label->setAutoFillBackground(true);
    // A fixed-width face, so the digits of a changing number keep their places as it updates.
    label->setFont(gothicFont(GothicFace::Fixed, 12));
    return label;
}

// Checkable push buttons in a QButtonGroup are exclusive by default, so pressing one releases the
// other, as option buttons do; the id is what the group reports for the pressed button.
QPushButton* makeOption(QGroupBox* frame, const QString& caption, QButtonGroup* group, int id) {
    auto* button = new QPushButton(caption, frame);
    button->setCheckable(true);
    group->addButton(button, id);
    return button;
}

// The caption is whatever tr() returned; the objectName stays the untranslated name.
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

// Each step after the two builders dereferences pointers those builders set, so the calls cannot
// be reordered.
void Form1Controls::setupUi(QMainWindow* form) {
    form->setFont(gothicFont(GothicFace::Proportional, 9));
    buildMenus(form);
    buildClient(form);
    addDesktopConventions();
    addToolTips();

    // A fixed frame: the window is exactly the menu bar over the client area, and a docked preview
    // beside it as wide as the dock is made.
    form->layout()->setSizeConstraint(QLayout::SetFixedSize);
    // With the fixed-size constraint set just above, this shrinks the window to the menu bar over
    // the fixed client, and that size then stays fixed.
    form->adjustSize();
    const int menuHeight = form->menuBar()->sizeHint().height();
    // The top is raised by the menu bar's height so the client area, not the menu bar, starts at
    // the designed height; a negative result is held at 0.
    form->move(twipsToPixels(540), std::max(0, twipsToPixels(2370) - menuHeight));
}

void Form1Controls::buildMenus(QMainWindow* form) {
    // An action placed directly on the menu bar, not a menu, so one click runs it; its shortcuts
    // are added later in addDesktopConventions.
    mnuFile = form->menuBar()->addAction(tr("ファイル"));
    mnuFile->setObjectName(QStringLiteral("mnuFile"));

    // "ファイル" stays a command of its own on the menu bar; the newer commands get menus beside it.
    mnuData = makeMenu(form, tr("データ"), "mnuData");
    mnuOpenData = makeAction(mnuData, tr("データを開く…"), "mnuOpenData");
    // Ctrl+Shift+O, which keeps it apart from the Open key that mnuFile takes.
    mnuOpenData->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    mnuOpenFont = makeAction(mnuData, tr("フォントを開く…"), "mnuOpenFont");

    mnuView = makeMenu(form, tr("表示"), "mnuView");
    mnuPreview = makeAction(mnuView, tr("プレビュー"), "mnuPreview");
    mnuPreview->setCheckable(true);
    mnuPreview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    mnuSavePreview = makeAction(mnuView, tr("プレビューを保存…"), "mnuSavePreview");
    // Checked, the "調整" panel's values change what "変換" writes; the check shows it with the
    // preview closed too.
    mnuAdjust = makeAction(mnuView, tr("調整を使う"), "mnuAdjust");
    mnuAdjust->setCheckable(true);
    mnuNextFrame = makeAction(mnuView, tr("次のコマ"), "mnuNextFrame");
    mnuNextFrame->setShortcut(QKeySequence(Qt::Key_PageDown));
    mnuPrevFrame = makeAction(mnuView, tr("前のコマ"), "mnuPrevFrame");
    mnuPrevFrame->setShortcut(QKeySequence(Qt::Key_PageUp));
    // Both frame steps start disabled; nothing in this file enables them.
    mnuNextFrame->setEnabled(false);
    mnuPrevFrame->setEnabled(false);
    mnuMask = mnuView->addMenu(tr("マスク"));
    mnuMask->setObjectName(QStringLiteral("mnuMask"));
    // Exclusive by default, so exactly one mask choice is checked at a time once mnuMaskNone is
    // checked below.
    auto* masks = new QActionGroup(form);
    // The loop holds the addresses of the member pointers, so writing through them fills the
    // fields themselves.
    for (auto [action, caption, name] : {std::tuple{&mnuMaskNone, tr("なし"), "mnuMaskNone"},
                                         std::tuple{&mnuMaskOpaque, tr("不透明を 1"), "mnuMaskOpaque"},
                                         std::tuple{&mnuMaskTransparent, tr("透明を 1"), "mnuMaskTransparent"}}) {
        *action = makeAction(mnuMask, caption, name);
        (*action)->setCheckable(true);
        masks->addAction(*action);
    }
    mnuMaskNone->setChecked(true);
    // Must come after mnuView exists, since the language submenu is appended to it after the mask
    // submenu.
    addLanguageMenu(form);

    mnuBox = makeMenu(form, tr("範囲"), "mnuBox");
    mnuSelectAll = makeAction(mnuBox, tr("すべて選択"), "mnuSelectAll");
    // The label box takes Ctrl+A for its own text while it has the focus.
    mnuSelectAll->setShortcut(QKeySequence::SelectAll);
    mnuSetBox = makeAction(mnuBox, tr("範囲を指定…"), "mnuSetBox");
    mnuSplitFrames = makeAction(mnuBox, tr("コマに分ける…"), "mnuSplitFrames");
    // Drawing the first frame (or Ctrl+A) and this key split a sheet in two steps.
    mnuSplitFrames->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    mnuConvertEvery = makeAction(mnuBox, tr("すべてのコマで変換"), "mnuConvertEvery");
    mnuConvertEvery->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G));
    // The box commands all start disabled, so they cannot act on an empty picture.
    mnuConvertEvery->setEnabled(false);
    mnuSelectAll->setEnabled(false);
    mnuSetBox->setEnabled(false);
    mnuSplitFrames->setEnabled(false);

    // It starts empty, so the menu bar lays it out at the width of no text.
    // Form1::resizeCornerReadOut sets it as the corner widget again once its text needs more room.
    boxReadOut = new QLabel(form->menuBar());
    boxReadOut->setObjectName(QStringLiteral("boxReadOut"));
    boxReadOut->setContentsMargins(0, 0, 8, 0);
    form->menuBar()->setCornerWidget(boxReadOut, Qt::TopRightCorner);
}

void Form1Controls::buildClient(QMainWindow* form) {
    auto* client = new QWidget(form);
    // Fixed in twips; the fixed-size constraint in setupUi then builds the whole window around
    // this size.
    client->setFixedSize(twipsToPixels(10365), twipsToPixels(6420));
    form->setCentralWidget(client);

    Label9 = makeLabel(client, tr("ラベル名"), Qt::AlignLeft | Qt::AlignTop);
    Label9->setFont(gothicFont(GothicFace::Proportional, 11.25));

    Text1 = new QLineEdit(QString::fromUtf8(kDefaultLabel), client);
    Text1->setFont(gothicFont(GothicFace::Proportional, 9.75));
    // A file dropped anywhere on the window opens it, the text box included.
    Text1->setAcceptDrops(false);

    // The group belongs to the form rather than to Frame1; its ids 0 and 1 are what a handler
    // reads back.
    colorGroup = new QButtonGroup(form);
    Frame1 = new GroupFrame(QStringLiteral("Color"), client);
    Frame1->setFont(gothicFont(GothicFace::Fixed, 9));
    Option1 = makeOption(Frame1, QStringLiteral("MMP"), colorGroup, 0);
    Option2 = makeOption(Frame1, QStringLiteral("TCP"), colorGroup, 1);
    Option1->setChecked(true);

    targetGroup = new QButtonGroup(form);
    Frame2 = new GroupFrame(QStringLiteral("Target"), client);
    Frame2->setFont(gothicFont(GothicFace::Fixed, 9));
    // The two target buttons keep their designer names; their captions and ids are the dialects'.
    const auto targetOption = [this](DeviceTarget target) {
        const Dialect& dialect = dialectOf(target);
        return makeOption(Frame2, QLatin1String(dialect.name), targetGroup, engineValue(dialect.target));
    };
    Option3 = targetOption(DeviceTarget::Ruputer);
    Option4 = targetOption(DeviceTarget::CBit);
    Option3->setChecked(true);

    Command3 = new QPushButton(tr("変換"), client);
    Command3->setFont(gothicFont(GothicFace::Proportional, 12));

    // PictureView gets its final size from the table below, like every control made here.
    Picture1 = new PictureView(client);
    // The pointer read-outs follow the mouse with no button held too.
    Picture1->setMouseTracking(true);

    // These ranges and page steps are only the starting values the bars have before anything else
    // sets them.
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

    // A child of the client area, not the window's own status bar, so the table places it along
    // the client's bottom edge.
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
    // Each row gets its name and its place in one pass; option buttons are measured inside the
    // frames that are their parents.
    for (const ControlPlacement& row : layoutTable) {
        row.control->setObjectName(QString::fromLatin1(row.name));
        placeInTwips(*row.control, row.left, row.top, row.width, row.height);
    }
    // This has to come after placement, because fitCaption measures the label's final contents
    // width.
    fitCaption(Label9);
}

// Runs after both builders, since it styles the option buttons and sets the hint on the picture
// view.
void Form1Controls::addDesktopConventions() {
    // The caption stays "ファイル" as it is; the keys a menu bar is expected to answer come as
    // shortcuts of the same command.
    mnuFile->setShortcuts({QKeySequence(QKeySequence::Open), QKeySequence(Qt::ALT | Qt::Key_F)});

    // The button that is down stands out in the highlight colour, sunken.
    for (QPushButton* option : {Option1, Option2, Option3, Option4}) {
        // The same rule goes on all four buttons, so the pressed one in each frame looks alike.
        option->setStyleSheet(QStringLiteral("QPushButton:checked { background-color: palette(highlight);"
                                             " color: palette(highlighted-text); border: 2px inset palette(dark); }"));
    }

    // Shown by the picture view while it has no picture to draw.
    Picture1->setEmptyHint(QCoreApplication::translate(
        "trimconv::Form1", "「ファイル」または Ctrl+O で画像を開くか、ここへ画像ファイルをドロップしてください"));
}

void Form1Controls::addLanguageMenu(QMainWindow* form) {
    // Never translated: whoever cannot read the window's language can still find the way back.
    mnuView->addSeparator();
    // The submenu and its menu-bar action both carry the same name, so either can be found by it.
    mnuLanguage = mnuView->addMenu(QStringLiteral("言語 / Language"));
    mnuLanguage->setObjectName(QStringLiteral("mnuLanguage"));
    mnuLanguage->menuAction()->setObjectName(QStringLiteral("mnuLanguage"));
    // Without this, a QMenu does not show its actions' tool tips.
    mnuLanguage->setToolTipsVisible(true);
    auto* languages = new QActionGroup(form);
    for (auto [action, caption, name] :
         {std::tuple{&mnuLanguageDesktop, QStringLiteral("デスクトップの言語 / Desktop's language"),
                     "mnuLanguageDesktop"},
          std::tuple{&mnuLanguageJapanese, QStringLiteral("日本語"), "mnuLanguageJapanese"},
          std::tuple{&mnuLanguageEnglish, QStringLiteral("English"), "mnuLanguageEnglish"}}) {
        *action = makeAction(mnuLanguage, caption, name);
        (*action)->setCheckable(true);
        (*action)->setToolTip(QStringLiteral("次の起動から / From the next start"));
        // Exclusive like the mask group, but no language is checked here.
        languages->addAction(*action);
    }
    mnuLanguage->menuAction()->setToolTip(QStringLiteral("ウィンドウの言語を選びます（次の起動から） / "
                                                         "The window's language (from the next start)"));
    // The choice takes effect when the program next starts; the menu says so where it is chosen.
    mnuLanguage->addSeparator();
    // A disabled action used as a caption: it shows the note in the menu but cannot be chosen.
    QAction* note = mnuLanguage->addAction(QStringLiteral("次の起動から / From the next start"));
    note->setObjectName(QStringLiteral("mnuLanguageNote"));
    note->setToolTip(
        QStringLiteral("選んだ言語は次の起動から使われます / The language chosen is used from the next start"));
    note->setEnabled(false);
}

// Runs last, because each tip reads back the shortcut already set on its action.
void Form1Controls::addToolTips() {
    // A key's name in the desktop's words, as the menu shows it beside the command.
    const auto key = [](const QAction* action) { return action->shortcut().toString(QKeySequence::NativeText); };
    // mnuLanguage is left out because addLanguageMenu already made its tips visible.
    for (QMenu* menu : {mnuData, mnuView, mnuMask, mnuBox}) {
        menu->setToolTipsVisible(true);
    }
    mnuFile->setToolTip(tr("画像ファイルを開きます（%1）").arg(key(mnuFile)));
    mnuData->menuAction()->setToolTip(tr("変換したデータやフォントを開きます"));
    mnuOpenData->setToolTip(QCoreApplication::translate(
                                "trimconv::Form1", "変換したデータを読み、そのブロックの絵を画像として開きます（%1）")
                                .arg(key(mnuOpenData)));
    mnuOpenFont->setToolTip(tr("フォントのグリフをコマとして並べ、変換でグリフのブロックとコードの表を書きます"));
    mnuView->menuAction()->setToolTip(tr("プレビュー、調整、マスク、言語"));
    mnuPreview->setToolTip(tr("選んだ範囲を機器に映るとおりに別のウィンドウで見せます（%1）").arg(key(mnuPreview)));
    mnuSavePreview->setToolTip(tr("プレビューの絵を PNG 画像として保存します"));
    mnuAdjust->setToolTip(QCoreApplication::translate(
        "trimconv::Form1", "チェックすると、プレビューの「調整」の値で画像を整えてから変換します"));
    mnuMask->menuAction()->setToolTip(tr("各ブロックの後にマスクのブロックを書くかどうかを選びます"));
    mnuMaskNone->setToolTip(tr("マスクを書きません"));
    mnuMaskOpaque->setToolTip(QCoreApplication::translate(
        "trimconv::Form1", "各ブロックの後に「名前_mask」を書き、不透明な点のビットを立てます"));
    mnuMaskTransparent->setToolTip(QCoreApplication::translate(
        "trimconv::Form1", "各ブロックの後に「名前_mask」を書き、透明な点のビットを立てます（AND マスク）"));
    mnuBox->menuAction()->setToolTip(tr("変換する範囲を選びます"));
    mnuSelectAll->setToolTip(tr("画像全体を変換する範囲にします（%1）").arg(key(mnuSelectAll)));
    mnuSetBox->setToolTip(tr("変換する範囲を数で指定します"));
    mnuSplitFrames->setToolTip(
        tr("範囲をコマの並びに分け、変換ですべてのコマを書きます（%1）").arg(key(mnuSplitFrames)));
    mnuConvertEvery->setToolTip(
        tr("動く画像のすべてのコマで範囲を変換し、名前_0、名前_1… と書きます（%1）").arg(key(mnuConvertEvery)));
    mnuNextFrame->setToolTip(tr("動く画像の次のコマを見せます（%1）").arg(key(mnuNextFrame)));
    mnuPrevFrame->setToolTip(tr("動く画像の前のコマを見せます（%1）").arg(key(mnuPrevFrame)));
    boxReadOut->setToolTip(tr("選んだ範囲の左上の位置と大きさ（画像のピクセル）"));

    // One text is shared by the caption and the line edit, so both say the same thing when
    // hovered.
    const QString labelTip = tr("変換データのラベルになる名前");
    Label9->setToolTip(labelTip);
    Text1->setToolTip(labelTip);
    Frame1->setToolTip(tr("点の濃さの段階"));
    Option1->setToolTip(tr("白と黒の 2 段階、1 面で変換します"));
    Option2->setToolTip(tr("4 段階の濃さ、2 面で変換します"));
    Frame2->setToolTip(tr("データを書く機器とアセンブラの書き方"));
    Option3->setToolTip(tr("Ruputer のアセンブラの書き方で書きます"));
    Option4->setToolTip(tr("C-Bit のアセンブラの書き方で書きます"));
    Command3->setToolTip(QCoreApplication::translate(
        "trimconv::Form1", "選んだ範囲をアセンブラのデータに変換します（範囲をダブルクリックしても）"));
    Picture1->setToolTip(QCoreApplication::translate(
        "trimconv::Form1",
        "ドラッグで変換する範囲を選びます。矢印キーで範囲を動かし、Shift+Ctrl+矢印キーで大きさを変えます"));
    VScroll1->setToolTip(tr("画像を上下に動かします（ホイール）"));
    HScroll1->setToolTip(tr("画像を左右に動かします（Shift+ホイール）"));
    const QString pointerTip = tr("マウスの位置（画像のピクセル）");
    // Each caption shares the tip of the read-out it names, so hovering either one explains the
    // number.
    for (QLabel* label : {Label1, Label2, Label3, Label4}) {
        label->setToolTip(pointerTip);
    }
    const QString sizeTip = tr("ドラッグ中の範囲の幅（WX）と高さ（WY）");
    for (QLabel* label : {Label5, Label6, Label7, Label8}) {
        label->setToolTip(sizeTip);
    }
}

} // namespace trimconv
