#pragma once

#include "change.h"
#include "preview_window.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QStatusBar;
class QTimer;
class QThreadPool;

namespace trimconv {

class Form2;
class Form3;
class PictureView;
struct LoadError;
struct LoadedPicture;

// The main window's variables, 16-bit as the tool defines them.
struct Form1Variables {
    std::int16_t Zoom = 4;
    Selection sel; // StartX, StartY, EndX, EndY, SelState
    std::int16_t CurX = 0;
    std::int16_t CurY = 0;
    std::int16_t GrabX = 0;
    std::int16_t GrabY = 0;
    std::int16_t Moving = 0;
    std::int16_t ColorMode = 0; // 0 MMP, 1 TCP
    std::int16_t Target = 0;    // 0 Ruputer, 1 C-Bit
};

// The loaded image and the part of it the view shows.
struct PictureClip {
    QImage image;
    QPoint clipOrigin; // image pixels
    QSize clipSize;    // image pixels
    QSize stretchSize; // view pixels
};

// "画像トリミング変換": the image view, the settings and the selection tool.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    // Asks for the image to open; an empty name means the user cancelled.
    using ImageChooser = std::function<QString(QWidget* parent)>;
    // Asks which of several labels to take; -1 means the user cancelled.
    using LabelChooser = std::function<int(QWidget* parent, const QStringList& labels)>;

    // Runs the open-image command at once, so the file dialog comes before the window shows. With
    // `startImage` (a file named on the command line) the window shows and opens it without asking.
    explicit Form1(ImageChooser chooser = chooseImageFile, const QString& startImage = QString());
    ~Form1() override;

    // The file-open dialog: bitmaps first, then every file; it starts in the last image's folder.
    static QString chooseImageFile(QWidget* parent);
    static QString chooseDataFile(QWidget* parent);
    static QString choosePreviewFile(QWidget* parent);
    static int chooseLabel(QWidget* parent, const QStringList& labels);

    // The dialogs behind "データを開く…" and "プレビューを保存…", replaceable for tests.
    void setDataChoosers(ImageChooser file, LabelChooser label);
    void setPreviewFileChooser(ImageChooser chooser);

    // Shows `image` in the view as an opened image: resets scrolling and selection.
    void installImage(QImage image);

    // Reads assembler data the conversion writes and shows the chosen block's picture as the
    // image. A file that does not read gets a message and changes nothing. Returns whether it loaded.
    bool openData(const QString& path);

    // The folder of the image opened last, in this run or an earlier one; empty before the first.
    [[nodiscard]] static QString lastImageFolder();

    // Decodes an image file; loadPicture unless a test stands in for it. Runs on a worker thread.
    using PictureLoader = std::function<LoadedPicture(const QString& path)>;

    // The open-image command after the dialog: loads `path` and resets scrolling and selection.
    // A file that does not decode gets a message and changes nothing. Returns whether it loaded.
    // The file decodes on a worker thread while the window stays live, behind a busy indicator
    // whose cancel button gives up on it (false, nothing changed, no message). A request while
    // another decode runs is ignored.
    bool openImage(const QString& path);
    void setPictureLoader(PictureLoader loader);

    [[nodiscard]] Form2* form2() const { return form2_.get(); }
    [[nodiscard]] Form3* form3() const { return form3_; }
    [[nodiscard]] const Form1Variables& variables() const { return v_; }
    [[nodiscard]] const PictureClip& pictureClip() const { return PictureClip1; }
    [[nodiscard]] std::int16_t ViewW() const { return ViewW_; }
    [[nodiscard]] std::int16_t ViewH() const { return ViewH_; }
    [[nodiscard]] PreviewWindow* previewWindow() const { return preview_; }

    // Handlers, named by control and event.
    void mnuFile_Click();
    void mnuOpenData_Click();
    void mnuPreview_Toggled(bool open);
    void mnuSavePreview_Click();
    void Command3_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Option4_Click();
    void HScroll1_Change();
    void VScroll1_Change();
    void Picture1_MouseDown(int Button, float X, float Y);
    void Picture1_MouseMove(int Button, float X, float Y);
    void Picture1_MouseUp(int Button, float X, float Y);
    void Picture1_DblClick();
    // The wheel scrolls the view through the scroll bars; Shift or a sideways wheel scrolls across.
    void Picture1_Wheel(QPoint angleDelta, Qt::KeyboardModifiers modifiers);

    void RefreshView();
    void DrawSelectionBox(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildControls();
    void buildMenus();
    void showLoadError(const QString& path, const LoadError& error);
    void showMessage(const QString& name, const QString& text);
    // The preview follows the box: changes are gathered and shown at most once a frame.
    void previewChanged();
    void refreshPreview();
    [[nodiscard]] PreviewContent currentPreview() const;
    void addDesktopConventions();
    void restoreSettings();
    void rememberSettings() const;
    static void rememberImageFolder(const QString& imagePath);
    // Nothing when the user cancelled.
    std::optional<LoadedPicture> decodeInBackground(const QString& path);

    ImageChooser chooser_;
    Form1Variables v_;
    PictureClip PictureClip1;
    std::int16_t ViewW_ = 0;
    std::int16_t ViewH_ = 0;
    std::unique_ptr<Form2> form2_;
    Form3* form3_ = nullptr; // a child window of this one
    QButtonGroup* colorGroup_ = nullptr;
    QButtonGroup* targetGroup_ = nullptr;
    ImageChooser dataChooser_ = chooseDataFile;
    LabelChooser labelChooser_ = chooseLabel;
    ImageChooser previewFileChooser_ = choosePreviewFile;
    PreviewWindow* preview_ = nullptr; // a child window of this one
    QTimer* previewTimer_ = nullptr;
    QElapsedTimer previewClock_; // since the preview was last redrawn
    QPoint wheelPending_;        // a part of a cell not yet scrolled, in 120ths of a cell
    PictureLoader loader_;
    // One decode at a time: a cancelled one finishes before the next starts, so two large
    // pictures never take memory together.
    std::unique_ptr<QThreadPool> decoder_;
    bool loading_ = false;

    // The controls, each named after itself (objectName) for tests and tools.
    QAction* mnuFile = nullptr;
    QMenu* mnuData = nullptr;
    QAction* mnuOpenData = nullptr;
    QMenu* mnuView = nullptr;
    QAction* mnuPreview = nullptr;
    QAction* mnuSavePreview = nullptr;
    QLabel* Label9 = nullptr;
    QLineEdit* Text1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* Option1 = nullptr;
    QPushButton* Option2 = nullptr;
    QGroupBox* Frame2 = nullptr;
    QPushButton* Option3 = nullptr;
    QPushButton* Option4 = nullptr;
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
};

} // namespace trimconv
