#pragma once

#include "conversion_choices.h"
#include "conversion_input.h"
#include "conversion_runs.h"
#include "form1_controls.h"
#include "form1_services.h"
#include "form1_variables.h"
#include "frame_grid.h"
#include "picture_document.h"
#include "preview_window.h"
#include "selection_tool.h"
#include "window_language.h"

#include <QImage>
#include <QMainWindow>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace trimconv {

class ConversionRuns;
class FileFrames;
class Form2;
class Form3;
class ImageOpener;
class PictureView;
class PreviewPlumbing;
class PreviewWindow;
struct LoadError;
struct LoadedPicture;

// "画像トリミング変換": the image view, the settings and the selection tool. The form connects its
// controls (built by Form1Controls) to its handlers; the handlers delegate to the collaborators
// that own the work.
class Form1 : public QMainWindow, private Form1Controls {
    Q_OBJECT
public:
    // Runs the open-image command at once, so the file dialog comes before the window shows. With
    // `startImage` (a file named on the command line) the window shows and opens it without asking.
    explicit Form1(Form1Services services = Form1Services::standard(), const QString& startImage = QString());
    ~Form1() override;

    // Shows `image` in the view as an opened image: resets scrolling and selection. `alpha` is the
    // same picture with its transparency (LoadedPicture::alpha), null for an opaque one.
    void installImage(QImage image, QImage alpha = QImage());

    // Reads assembler data the conversion writes and shows the chosen block's picture as the
    // image. A file that does not read gets a message and changes nothing. Returns whether it loaded.
    bool openData(const QString& path);

    // Opens the font `choice` names as its glyphs laid out as the command line lays them, shown as
    // a sheet of frames: while no box is drawn over it, "変換" writes glyph k as NAME_k and then the
    // tables, and the preview plays the glyphs. The glyphs are laid out off the window's thread, as
    // an image is decoded; fontOpenEnded tells how it ended. A font that does not open gets a
    // message and changes nothing. Returns false, ignoring the request, while a decode runs.
    bool openFont(const FontChoice& choice);

    // The open-image command after the dialog: starts decoding `path` off the window thread behind
    // a busy indicator; imageOpenEnded tells how it ended. A file that does not decode gets a
    // message and changes nothing; a cancelled one changes nothing and says nothing. Returns
    // false, ignoring the request, while another decode runs.
    bool openImage(const QString& path);
    [[nodiscard]] bool loading() const;

    // What "変換", the double-click and the preview read now.
    [[nodiscard]] ConversionInput conversionInput() const;

    [[nodiscard]] Form2* form2() const { return form2_.get(); }
    [[nodiscard]] Form3* form3() const { return form3_; }
    [[nodiscard]] const Form1Variables& variables() const { return v_; }
    [[nodiscard]] const ConversionChoices& choices() const { return choices_; }
    [[nodiscard]] const PictureClip& pictureClip() const { return document_->view().clip(); }
    [[nodiscard]] std::int16_t ViewW() const { return document_->view().ViewW(); }
    [[nodiscard]] std::int16_t ViewH() const { return document_->view().ViewH(); }
    [[nodiscard]] PreviewWindow* previewWindow() const;
    // The picture worked on: its file, image, frames and split.
    [[nodiscard]] const PictureDocument& document() const { return *document_; }
    // The frames of the file shown (several for an animation), decoded as they are stepped to.
    [[nodiscard]] const FileFrames& fileFrames() const { return document_->fileFrames(); }
    // The conversions asked for, delivered in order; frames convert in the background.
    [[nodiscard]] ConversionRuns& conversionRuns() const { return *runs_; }
    // The frames of the split box, in view cells; nothing while the box is not split.
    [[nodiscard]] std::optional<FrameLayout> frameLayout() const;

    // Handlers, named by control and event.
    void mnuFile_Click();
    void mnuOpenData_Click();
    void mnuOpenFont_Click();
    void mnuPreview_Toggled(bool open);
    void mnuSavePreview_Click();
    // PageDown and PageUp: the next or the frame before of a file of several, round the file.
    void mnuNextFrame_Click();
    void mnuPrevFrame_Click();
    void mnuAdjust_Toggled(bool inUse);
    // "言語 / Language": remembered for the next start.
    void mnuLanguage_Click(LanguageChoice choice);
    // The "調整" panel in the preview changed its values or its check.
    void Adjustment_Change(const Preparation& preparation, bool inUse);
    // "マスク" in the menu or beside the preview.
    void Mask_Change(MaskPolarity polarity);
    // What a conversion is asked to do changed: the controls show it and the preview follows.
    void Choices_Change();
    void mnuSelectAll_Click();
    void mnuSetBox_Click();
    // "コマに分ける…": the box, or the sheet from its first frame on, becomes frames of one size.
    void mnuSplitFrames_Click();
    // "すべてのコマで変換": the box in every frame of the file, in the background.
    void mnuConvertEvery_Click();
    void Command3_Click();
    void Text1_Change();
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
    // Arrows move a finished box one cell (Shift: eight, one band); Shift+Ctrl+arrows move its
    // right or bottom edge one cell.
    void Picture1_KeyDown(int key, Qt::KeyboardModifiers modifiers);

    void RefreshView();
    void DrawSelectionBox(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d);

    // Enables the commands that need a picture, or a file of several frames, from what there is now.
    void updateActions();

signals:
    // An image asked for with openImage is in (true), or did not decode or was cancelled (false).
    void imageOpenEnded(bool loaded);
    // A font asked for with openFont shows (true), or did not open or was cancelled (false).
    void fontOpenEnded(bool opened);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Whether "変換" and the preview take the font's glyphs: a font is shown and no box is drawn.
    [[nodiscard]] bool glyphsTaken() const;
    // The font's glyph cells in view cells at the present scroll position.
    [[nodiscard]] std::vector<CellBox> glyphCellsInView() const;
    // The glyphs again in one-bit ink or in coverage when the colour mode changed.
    void followColorMode();
    // What "変換" needs before it can convert: an image, then a box.
    [[nodiscard]] QString noBoxHint() const;
    void hintAtConvert(const QString& text);
    void connectControls();
    void imageDecoded(const QString& path, const LoadedPicture& picture);
    void showLoadError(const QString& path, const LoadError& error);
    void showStep(const ToolStep& step);
    // The view and the scroll bars for the document's new picture; `setup` says how the bars go.
    void showNewPicture(const ScrollSetup& setup);
    // Frame k of the file in place of the one shown: the scroll position and the box stay.
    void showFileFrame(int k, const std::optional<LoadError>& error);
    // Starts a run of `count` frames in the background, or says that one is going.
    void runFrames(FramesWork work, std::int64_t count);
    // What the preview shows: the box, its split frames, or the box in every frame of the file.
    [[nodiscard]] PreviewContent currentPreview();
    // Puts a finished box over `imageBox` (image pixels), scrolling first where its origin is out
    // of sight, as the keyboard's commands do.
    void placeBox(const QRect& imageBox);
    // The box in image pixels as it shows now; nothing when there is none.
    [[nodiscard]] std::optional<QRect> boxInImage() const;
    // The box or what the conversion reads changed: the read-out and the preview follow.
    void followBox();
    void resizeCornerReadOut();

    Form1Services services_;
    Form1Variables v_;
    ConversionChoices choices_;
    SelectionTool tool_{v_};
    PictureDocument* document_ = nullptr;
    std::unique_ptr<Form2> form2_;
    Form3* form3_ = nullptr; // a child window of this one
    ConversionRuns* runs_ = nullptr;
    PreviewPlumbing* preview_ = nullptr;
    ImageOpener* opener_ = nullptr;
    bool openingFont_ = false; // what the opener is busy with is a font
    QPoint wheelPending_;      // a part of a cell not yet scrolled, in 120ths of a cell
};

} // namespace trimconv
