// A file of several frames: the window says which it shows, PageDown and PageUp step through them,
// "変換" converts the box in the frame shown, and the preview plays the box in every frame with
// the file's delays.

#include "device_picture.h"
#include "file_frames.h"
#include "fixtures.h"
#include "image_files.h"
#include "image_pixels.h"
#include "picture_frames.h"
#include "preview_window.h"

#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QToolTip>

#include <string>
#include <vector>

using namespace trimconv;
using image_files::GifFrame;

namespace {

// Colour table indices: 0 black, 1 white, 2 red, 3 green.
GifFrame gifFrame(int x, int y, int width, int height, int disposal, int transparent, int delayCs, int seed) {
    std::vector<unsigned char> indices;
    for (int i = 0; i < width * height; ++i) {
        indices.push_back(
            static_cast<unsigned char>(transparent >= 0 && i % 3 == 0 ? transparent : (i * 7 + seed) % 4));
    }
    return {x, y, width, height, disposal, transparent, delayCs, indices};
}

// Three frames over 12 x 8: a whole first frame, then partial ones that keep, restore to the
// background and restore to the previous picture.
QByteArray walkingGif() {
    return image_files::animatedGif(
        12, 8,
        {gifFrame(0, 0, 12, 8, 1, -1, 5, 0), gifFrame(2, 1, 5, 4, 2, 3, 12, 1), gifFrame(6, 3, 6, 5, 3, 3, 20, 2)});
}

ConversionSettings plainSettings() {
    ConversionSettings settings;
    settings.name = "Name";
    return settings;
}

const CellBox kBox{1, 1, 11, 7};

// What converting the box in frame k of the file alone writes.
std::string frameText(const QString& path, int k, const std::string& name = "Name") {
    PictureFrames frames(path);
    const PictureFrame frame = frames.frame(k);
    const ImagePixels pixels(frame.picture.image, frame.picture.alpha);
    Selection sel = selectionOf(kBox);
    NoProgress progress;
    KeptText sink;
    ConversionSettings settings = plainSettings();
    settings.name = name;
    change(sel, settings, pixels, progress, sink);
    return sink.text;
}

// Ctrl+A, then the keys that move the box's corner to (1, 1) and pull its far corner back: kBox,
// as a user sets it.
bool boxOverKBox(Form1& form) {
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form)) {
        return false;
    }
    fixtures::control<QAction>(form, "mnuSelectAll")->trigger();
    QTest::keyClick(fixtures::Picture1(form), Qt::Key_Right);
    QTest::keyClick(fixtures::Picture1(form), Qt::Key_Down);
    QTest::keyClick(fixtures::Picture1(form), Qt::Key_Left, Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(fixtures::Picture1(form), Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
    return true;
}

QString readOut(const Form1& form) {
    return fixtures::control<QLabel>(form, "boxReadOut")->text();
}

} // namespace

class FileFramesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString gifPath_;

    // The box over kBox and converted, as the user would: the text it adds.
    static std::string convertShown(Form1& form) {
        form.form2()->setResultText(std::string());
        fixtures::Command3(form)->click();
        return form.form2()->resultText();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        gifPath_ = dir_.filePath(QStringLiteral("walk.gif"));
        QFile file(gifPath_);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(walkingGif());
    }

    // PageDown and PageUp go round the file, the box stays, and "変換" converts the frame shown.
    void stepsGoRoundTheFrames() {
        auto form = fixtures::makeForm(gifPath_);
        QTRY_COMPARE(form->fileFrames().count(), 3);
        QCOMPARE(readOut(*form), QStringLiteral("コマ 1 / 3"));
        QVERIFY(boxOverKBox(*form));
        QCOMPARE(readOut(*form), QStringLiteral("コマ 1 / 3　X 1, Y 1, 11 × 7 ピクセル"));
        QCOMPARE(convertShown(*form), frameText(gifPath_, 0));

        const struct {
            Qt::Key key;
            int presses;
            int shown;
        } steps[] = {{Qt::Key_PageDown, 1, 1},
                     {Qt::Key_PageDown, 1, 2},
                     {Qt::Key_PageDown, 1, 0},
                     {Qt::Key_PageUp, 1, 2},
                     {Qt::Key_PageUp, 2, 0}};
        for (const auto& step : steps) {
            // The menu's commands, as PageDown and PageUp give them; a second press comes while
            // the first frame still decodes.
            QAction* command =
                fixtures::control<QAction>(*form, step.key == Qt::Key_PageDown ? "mnuNextFrame" : "mnuPrevFrame");
            for (int i = 0; i < step.presses; ++i) {
                command->trigger();
            }
            QTRY_VERIFY2(
                !form->fileFrames().stepping() && form->fileFrames().shown() == step.shown,
                qPrintable(
                    QStringLiteral("showing %1 of 3, not %2").arg(form->fileFrames().shown() + 1).arg(step.shown + 1)));
            QCOMPARE(readOut(*form), QStringLiteral("コマ %1 / 3　X 1, Y 1, 11 × 7 ピクセル").arg(step.shown + 1));
            QCOMPARE(convertShown(*form), frameText(gifPath_, step.shown));
        }
    }

    // "すべてのコマで変換" adds the box of every frame, Name_k, after the text there, whichever frame
    // is shown; the frames decode in the background, and a second press says that a run is going
    // and starts no second run.
    void convertsTheBoxInEveryFrame() {
        auto form = fixtures::makeForm(gifPath_);
        QTRY_COMPARE(form->fileFrames().count(), 3);
        QVERIFY(boxOverKBox(*form));
        QAction* every = fixtures::control<QAction>(*form, "mnuConvertEvery");
        fixtures::control<QAction>(*form, "mnuNextFrame")->trigger();
        QTRY_COMPARE(form->fileFrames().shown(), 1);
        form->form2()->setResultText("before\r\n");
        QVERIFY(every->isEnabled());
        every->trigger();
        every->trigger();
        QTRY_VERIFY(QToolTip::isVisible());
        QVERIFY(QToolTip::text().contains(QStringLiteral("変換中")));
        QToolTip::hideText();
        QVERIFY(fixtures::waitForConversions(*form));
        QCOMPARE(form->form2()->resultText(), "before\r\n" + frameText(gifPath_, 0, "Name_0") +
                                                  frameText(gifPath_, 1, "Name_1") + frameText(gifPath_, 2, "Name_2"));
    }

    // The preview plays the box in every frame, in order, each for the file's delay.
    void thePreviewPlaysTheFileFrames() {
        auto form = fixtures::makeForm(gifPath_);
        QTRY_COMPARE(form->fileFrames().count(), 3);
        fixtures::mnuPreview(*form)->setChecked(true);
        fixtures::control<QAction>(*form, "mnuSelectAll")->trigger();
        PreviewWindow* preview = form->previewWindow();
        QTRY_COMPARE(preview->frames().size(), qsizetype{3});
        PictureFrames frames(gifPath_);
        for (int k = 0; k < 3; ++k) {
            const PictureFrame frame = frames.frame(k);
            const ImagePixels pixels(frame.picture.image, frame.picture.alpha);
            const QImage expected = levelsPicture(deviceLevels(selectionOf({0, 0, 12, 8}), plainSettings(), pixels));
            QCOMPARE(preview->frames().at(k), expected);
        }
        QVERIFY(preview->playing());
        const int first = preview->currentFrame();
        QCOMPARE(preview->frameTimer()->interval(), std::max(10, frames.frame(first).delayMs));
        QVERIFY(QMetaObject::invokeMethod(preview->frameTimer(), "timeout", Qt::DirectConnection));
        const int next = (first + 1) % 3;
        QCOMPARE(preview->currentFrame(), next);
        QCOMPARE(preview->frameTimer()->interval(), std::max(10, frames.frame(next).delayMs));
        QCOMPARE(frames.frame(1).delayMs, 120);
    }

    // Paused, the preview shows the frame the main window shows as PageDown and PageUp step, the
    // frame "変換" converts.
    void aPausedPreviewFollowsTheFrameShown() {
        auto form = fixtures::makeForm(gifPath_);
        QTRY_COMPARE(form->fileFrames().count(), 3);
        fixtures::mnuPreview(*form)->setChecked(true);
        fixtures::control<QAction>(*form, "mnuSelectAll")->trigger();
        PreviewWindow* preview = form->previewWindow();
        QTRY_COMPARE(preview->frames().size(), qsizetype{3});
        preview->setPlaying(false);
        const struct {
            const char* command;
            int shown;
        } steps[] = {{"mnuNextFrame", 1}, {"mnuNextFrame", 2}, {"mnuPrevFrame", 1}, {"mnuNextFrame", 2}};
        for (const auto& step : steps) {
            fixtures::control<QAction>(*form, step.command)->trigger();
            QTRY_COMPARE(form->fileFrames().shown(), step.shown);
            QTRY_COMPARE(preview->currentFrame(), step.shown);
            QCOMPARE(preview->picture(), preview->frames().at(step.shown));
            QVERIFY(!preview->playing());
        }
    }

    // A picture of one frame says nothing of frames, and the keys do nothing.
    void aStillPictureHasNoFrames() {
        QImage still(5, 4, QImage::Format_RGB32);
        still.fill(Qt::white);
        const QString path = fixtures::saveImage(dir_, QStringLiteral("still.bmp"), still);
        auto form = fixtures::makeForm(path);
        QTRY_COMPARE(form->fileFrames().count(), 1);
        QVERIFY(!fixtures::control<QAction>(*form, "mnuNextFrame")->isEnabled());
        QVERIFY(!fixtures::control<QAction>(*form, "mnuPrevFrame")->isEnabled());
        QVERIFY(!fixtures::control<QAction>(*form, "mnuConvertEvery")->isEnabled());
        QVERIFY(readOut(*form).isEmpty());
    }
};

QTEST_MAIN(FileFramesTest)
#include "tst_file_frames.moc"
