#pragma once
// The main window's controls and menus, built in one call in the shape of Qt's generated Ui
// classes: the form connects them and holds the handlers.

#include <QCoreApplication>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPushButton;
class QScrollBar;
class QStatusBar;

namespace trimconv {

class PictureView;

struct Form1Controls {
    // The captions are the main window's texts: tr() here translates in Form1's context.
    Q_DECLARE_TR_FUNCTIONS(trimconv::Form1)

public:
    // Builds every control and menu into `form` at its designed place and size, each named after
    // itself (objectName) for tests and tools, and fixes the window's size around them. Nothing is
    // connected.
    void setupUi(QMainWindow* form);

    QAction* mnuFile = nullptr;
    QMenu* mnuData = nullptr;
    QAction* mnuOpenData = nullptr;
    QAction* mnuOpenFont = nullptr; // "フォントを開く…": a font's glyphs as frames
    QMenu* mnuView = nullptr;
    QAction* mnuPreview = nullptr;
    QAction* mnuSavePreview = nullptr;
    QAction* mnuAdjust = nullptr;
    QAction* mnuNextFrame = nullptr; // a file of several frames: the next (PageDown)
    QAction* mnuPrevFrame = nullptr; // and the one before (PageUp)
    QMenu* mnuMask = nullptr;
    QAction* mnuMaskNone = nullptr; // the checked one of the three shows the mask with the preview closed
    QAction* mnuMaskOpaque = nullptr;
    QAction* mnuMaskTransparent = nullptr;
    QMenu* mnuLanguage = nullptr; // "言語 / Language": the same words in either language
    QAction* mnuLanguageDesktop = nullptr;
    QAction* mnuLanguageJapanese = nullptr;
    QAction* mnuLanguageEnglish = nullptr;
    QMenu* mnuBox = nullptr;
    QAction* mnuSelectAll = nullptr;
    QAction* mnuSetBox = nullptr;
    QAction* mnuSplitFrames = nullptr;  // "コマに分ける…"
    QAction* mnuConvertEvery = nullptr; // a file of several frames: the box in every frame
    QLabel* boxReadOut = nullptr;       // the box's origin and size in image pixels, beside the menus
    QLabel* Label9 = nullptr;
    QLineEdit* Text1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* Option1 = nullptr;
    QPushButton* Option2 = nullptr;
    QButtonGroup* colorGroup = nullptr; // Option1, Option2: ids are the ColorMode values
    QGroupBox* Frame2 = nullptr;
    QPushButton* Option3 = nullptr;
    QPushButton* Option4 = nullptr;
    QButtonGroup* targetGroup = nullptr; // Option3, Option4: ids are the Target values
    QPushButton* Command3 = nullptr;
    PictureView* Picture1 = nullptr;
    QScrollBar* VScroll1 = nullptr;
    QScrollBar* HScroll1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label7 = nullptr;
    QLabel* Label8 = nullptr;
    QStatusBar* StatusBar1 = nullptr;

private:
    void buildMenus(QMainWindow* form);
    void buildClient(QMainWindow* form);
    void addDesktopConventions();
    void addLanguageMenu(QMainWindow* form);
    void addToolTips();
};

} // namespace trimconv
