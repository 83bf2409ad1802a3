#pragma once

#include "font_choice.h"
#include "font_sheet.h"
#include "form1_services.h"
#include "picture_loading.h"

#include <functional>

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QProgressDialog;
class QThreadPool;
class QWidget;

namespace trimconv {

// Decodes an image file (or opens a font) on a worker thread while the window stays live, behind a busy indicator
// that shows only when decoding takes long enough to notice and whose cancel button gives up on it.
// One decode at a time: a request while one runs is refused, and a cancelled decode finishes before
// the next starts, so two large pictures never take memory together.
class ImageOpener : public QObject {
    Q_OBJECT
public:
    ImageOpener(QWidget* window, const QString& caption, Form1Services::PictureLoader loader);
    ~ImageOpener() override;

    // Starts decoding `path`; false when a decode is already running.
    bool open(const QString& path);
    // A font's glyphs are laid out and drawn the same way, in coverage when `grey`: `done` gets the
    // sheet, or null and why, on the window's thread unless the user gave up on it.
    using FontDone = std::function<void(std::unique_ptr<FontSheet> sheet, const FontSheetProblem& problem)>;
    bool openFont(const FontChoice& choice, bool grey, FontDone done);
    [[nodiscard]] bool busy() const { return busy_; }

signals:
    // The decode of `path` ended, the picture or the reason it did not decode with it.
    void decoded(const QString& path, const trimconv::LoadedPicture& picture);
    // The user gave up on the decode; what it decodes is dropped.
    void cancelled();

private:
    // Shows the busy indicator with `text`; the generation whose end counts.
    unsigned begin(const QString& text);
    // Whether the job of `generation` still counts; if so, the indicator goes.
    bool end(unsigned generation);

    QWidget* window_;
    QString caption_;
    Form1Services::PictureLoader loader_;
    std::unique_ptr<QThreadPool> worker_;
    QPointer<QProgressDialog> progress_;
    bool busy_ = false;
    unsigned generation_ = 0; // the decode whose end counts; a cancelled one's end is ignored
};

} // namespace trimconv
