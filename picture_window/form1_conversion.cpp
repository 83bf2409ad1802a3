// The main window's conversions: "変換" and the double-click, the box split into frames, the frames
// of a file stepped through and converted, and what the preview shows of them.
#include "Form1.h"

#include "Form2.h"
#include "Form3.h"
#include "conversion_runs.h"
#include "file_frames.h"
#include "frames_dialog.h"
#include "picture_view.h"
#include "preview_plumbing.h"

#include <QAction>
#include <QPushButton>
#include <QToolTip>

#include <cstdlib>
#include <utility>

namespace trimconv {

QString Form1::noBoxHint() const {
    return !document_->hasImage() ? tr("先に画像を開いてください（ファイル、Ctrl+O）")
                                  : tr("変換する範囲を画像の上でドラッグしてください（すべて選択は Ctrl+A）");
}

// Said at the button, where the user looks after pressing it.
void Form1::hintAtConvert(const QString& text) {
    QToolTip::showText(Command3->mapToGlobal(QPoint(Command3->width() / 2, Command3->height())), text, Command3);
}

void Form1::mnuConvertEvery_Click() {
    const std::optional<QRect> box = boxInImage();
    if (!box || box->isEmpty() || document_->frameCount() < 2) {
        hintAtConvert(noBoxHint());
        return;
    }
    // A split box converts its frames with 変換; the frames of a file and of a sheet do not mix.
    if (document_->split()) {
        hintAtConvert(tr("コマに分けた範囲は「変換」で書きます"));
        return;
    }
    runFrames(everyFrameWork(document_->path(), {box->x(), box->y(), box->width(), box->height()},
                             conversionInput().settings()),
              document_->frameCount());
}

void Form1::runFrames(FramesWork work, std::int64_t count) {
    // One run at a time: a second press would convert the same frames again behind the first.
    if (!runs_->runFrames(std::move(work), count)) {
        hintAtConvert(tr("変換中です。終わるのを待つか、「変換状況」の「中止」で止めてください"));
    }
}

void Form1::mnuNextFrame_Click() {
    document_->stepFrame(1);
}

void Form1::mnuPrevFrame_Click() {
    document_->stepFrame(-1);
}

void Form1::showFileFrame(int /*k*/, const std::optional<LoadError>& error) {
    if (error) {
        showLoadError(document_->path(), *error);
        return;
    }
    const PictureClip& clip = document_->view().clip();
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

bool Form1::glyphsTaken() const {
    if (document_->font() == nullptr) {
        return false;
    }
    const std::optional<Selection> box = tool_.shownBox();
    return !box || box->StartX == box->EndX || box->StartY == box->EndY;
}

std::vector<CellBox> Form1::glyphCellsInView() const {
    std::vector<CellBox> cells = document_->font()->cells();
    const QPoint origin = document_->view().clip().clipOrigin;
    for (CellBox& cell : cells) {
        cell.x -= origin.x();
        cell.y -= origin.y();
    }
    return cells;
}

PreviewContent Form1::currentPreview() {
    const ConversionInput input = conversionInput();
    if (glyphsTaken()) {
        PreviewContent content = placedPreviewContent(input, glyphCellsInView(), choices_.label().isEmpty());
        content.sample = sampleLine(content.frames, document_->font()->layout().chars, previewWindow()->sampleText());
        return content;
    }
    PreviewContent content = previewContent(input, tool_.shownBox(), choices_.label().isEmpty(), frameLayout());
    const std::optional<QRect> box = boxInImage();
    if (document_->frameCount() < 2 || document_->split() || !box || box->isEmpty() || content.picture.isNull()) {
        return content;
    }
    // The box in every frame of the file, made in the background; until they are in, the frame shown.
    if (const std::optional<WalkedFrames> walked =
            document_->walkedFrames({box->x(), box->y(), box->width(), box->height()}, input.settings())) {
        content.frames = walked->pictures;
        content.delays = walked->delays;
        content.shownFrame = document_->frameShown();
    }
    return content;
}

void Form1::Command3_Click() {
    if (glyphsTaken()) {
        // The glyphs, then the tables a game finds them by, as the command line writes them.
        const ConversionSettings settings = choices_.settings();
        const FontSheet& font = *document_->font();
        runFrames(placedWork(document_->view(), settings, Picture1->backing(), glyphCellsInView(),
                             font.tables(settings.name, settings.Target)),
                  static_cast<std::int64_t>(font.cells().size()));
        return;
    }
    // Without a box, or with the empty one a click leaves, the conversion adds nothing; the button
    // says what it needs, where the user looks.
    const std::optional<Selection> box = tool_.shownBox();
    if (!box || box->StartX == box->EndX || box->StartY == box->EndY) {
        hintAtConvert(noBoxHint());
    }
    const ConversionInput input = conversionInput();
    if (const std::optional<FrameLayout> layout = frameLayout()) {
        // Every frame, as single conversions of their boxes one after the other, in the background;
        // the blocks reach the result window at once when the last is done.
        runFrames(splitWork(document_->view(), choices_.settings(), Picture1->backing(), *layout), layout->count);
        return;
    }
    if (runs_->busy()) {
        // Made now from what the window shows now, delivered after the run before it.
        KeptText block;
        NoProgress quiet;
        change(v_.sel, input.settings(), input.pixels(), quiet, block);
        if (!block.text.empty()) {
            runs_->deliver(std::move(block.text));
            hintAtConvert(tr("変換中のコマのあとに加えます"));
        }
        return;
    }
    change(v_.sel, input.settings(), input.pixels(), *form3_, *form2_);
}

void Form1::Picture1_DblClick() {
    Command3_Click();
}

std::optional<FrameLayout> Form1::frameLayout() const {
    const std::optional<Selection> box = tool_.shownBox();
    if (!document_->split() || !box) {
        return std::nullopt;
    }
    const CellBox cells{std::min(box->StartX, box->EndX), std::min(box->StartY, box->EndY),
                        std::abs(box->EndX - box->StartX), std::abs(box->EndY - box->StartY)};
    FrameLayout layout;
    if (layFrames(cells, *document_->split(), layout).fault != FrameFault::None) {
        return std::nullopt;
    }
    return layout;
}

void Form1::mnuSplitFrames_Click() {
    const QImage& image = document_->view().clip().image;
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
    document_->setSplit(std::nullopt);
    if (sheet != current) {
        placeBox(sheet);
    }
    document_->setSplit(grid);
    followBox();
}

} // namespace trimconv
