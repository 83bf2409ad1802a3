// The "調整" panel in the preview and its check in the "表示" menu: every control changes what the
// preview shows and what "変換" writes, the two agree with the engine reading the picture with its
// transparency, "標準に戻す" gives back the plain conversion, and the values outlive the window.
#include "fixtures.h"

#include "adjustment_panel.h"
#include "data_decoder.h"
#include "device_picture.h"
#include "image_pixels.h"
#include "preparation.h"
#include "preview_picture.h"
#include "preview_window.h"

#include <QAction>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <string>

using fixtures::makeForm;
using trimconv::AdjustmentPanel;
using trimconv::Backdrop;
using trimconv::Dither;
using trimconv::Form1;
using trimconv::Preparation;
using trimconv::Tone;

// Lets Preparation be used as a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(trimconv::Preparation)

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 30;

// A grey ramp (where dithering and tone show), pure colours (where only luminance tells them
// apart from red), and a band of transparent and half-transparent pixels (where the backdrop shows).
QImage adjustmentFixture() {
    // Format_ARGB32 keeps the alpha of the bottom band; the file is saved as PNG so that alpha
    // survives.
    QImage image(kWidth, kHeight, QImage::Format_ARGB32);
    const QRgb colours[] = {qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(0, 0, 255),   qRgb(255, 255, 0),
                            qRgb(0, 255, 255), qRgb(255, 0, 255), qRgb(128, 64, 32), qRgb(32, 96, 200)};
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            QRgb pixel = 0;
            if (y < 10) {
                // A ramp from 0 at x = 0 to 39 * 255 / 39 = 255 at x = 39.
                const int grey = x * 255 / (kWidth - 1);
                pixel = qRgb(grey, grey, grey);
            } else if (y < 20) {
                // Forty columns divided by 5 give eight bands of five columns, one for each of the
                // eight colours.
                pixel = colours[x / 5];
            } else {
                // Rows 20 to 29: fully transparent black on the left, grey 60 at alpha 128 on the
                // right.
                pixel = x < kWidth / 2 ? qRgba(0, 0, 0, 0) : qRgba(60, 60, 60, 128);
            }
            image.setPixel(x, y, pixel);
        }
    }
    return image;
}

// The whole fixture as a finished box, as the form's drag makes it.
trimconv::Selection wholeBox() {
    trimconv::Selection box;
    box.StartX = 0;
    box.StartY = 0;
    // The end corner is the cell the drag in openForm ends on: (40 * 4 + 2) / 4 rounds down to 40,
    // and (30 * 4 + 2) / 4 to 30.
    box.EndX = kWidth;
    box.EndY = kHeight;
    box.SelState = 1;
    return box;
}

// Lets a pending preview redraw happen: it comes within a frame of the last change.
void settle(const Form1& form) {
    // Events are processed first so that a change can start the timer. Then the wait goes on at
    // most 200 rounds of 5 ms while the timer runs. Without a timer named previewTimer, only the
    // event pass happens.
    const auto* timer = form.findChild<QTimer*>(QStringLiteral("previewTimer"));
    QCoreApplication::processEvents();
    for (int i = 0; i < 200 && timer != nullptr && timer->isActive(); ++i) {
        QTest::qWait(5);
    }
}

QImage shownPicture(const Form1& form) {
    settle(form);
    return form.previewWindow()->picture();
}

AdjustmentPanel* panel(const Form1& form) {
    auto* found = form.previewWindow()->findChild<AdjustmentPanel*>(QStringLiteral("adjustmentPanel"));
    if (found == nullptr) {
        qFatal("the preview has no adjustment panel");
    }
    return found;
}

QAbstractButton* panelButton(const Form1& form, const QString& name) {
    auto* found = panel(form)->findChild<QAbstractButton*>(name);
    if (found == nullptr) {
        qFatal("the adjustment panel has no control named %s", qPrintable(name));
    }
    return found;
}

// The text one "変換" adds.
std::string convert(Form1& form) {
    // The result window keeps growing, so the new text is whatever follows the length it had
    // before the click.
    const std::string before = form.form2()->resultText();
    fixtures::Command3(form)->click();
    return form.form2()->resultText().substr(before.size());
}

QImage decodedPicture(const std::string& text) {
    const trimconv::DecodedData decoded = trimconv::decodeData(text);
    // A null image comes back for a fault or for anything other than exactly one block, so a
    // comparison against it fails instead of passing silently.
    if (decoded.fault || decoded.blocks.size() != 1) {
        return QImage();
    }
    return trimconv::levelsPicture(decoded.blocks[0].image);
}

} // namespace

class AdjustmentTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString imagePath_;

    // The main window with the fixture open, the preview shown, TCP, and the whole picture boxed.
    std::unique_ptr<Form1> openForm() {
        // The pointer hovers at (2, 2) before the press, as a real drag would, because the
        // selection tool tracks the pointer from moves. The box then runs from cell 0 to cells 40
        // by 30.
        auto form = makeForm(imagePath_);
        fixtures::mnuPreview(*form)->setChecked(true);
        fixtures::Option2(*form)->click();
        QTest::mouseMove(fixtures::Picture1(*form), fixtures::viewPoint(*form, 2, 2));
        QTest::mousePress(fixtures::Picture1(*form), Qt::LeftButton, {}, fixtures::viewPoint(*form, 2, 2));
        const QPoint far = fixtures::viewPoint(*form, kWidth * 4 + 2, kHeight * 4 + 2);
        QTest::mouseMove(fixtures::Picture1(*form), far);
        QTest::mouseRelease(fixtures::Picture1(*form), Qt::LeftButton, {}, far);
        return form;
    }

    // What the engine makes of the file with `preparation`, read as the command line reads it.
    QImage engineLevels(const Preparation& preparation) const {
        // The picture is read from the file again through loadPicture, keeping its alpha, rather
        // than taken from the form. The preview is then compared with an independent reading.
        const trimconv::LoadedPicture picture = trimconv::loadPicture(imagePath_);
        const trimconv::ImagePixels pixels(picture.image, picture.alpha);
        const trimconv::Selection box = wholeBox();
        trimconv::ConversionSettings settings;
        // ColorMode 1 sits beside the TCP choice that openForm makes, and the box matches the
        // form's drag, so these results line up with the form's.
        settings.ColorMode = 1;
        settings.preparation = preparation;
        return trimconv::levelsPicture(trimconv::deviceLevels(box, settings, pixels));
    }

    // The text the engine writes for the whole fixture in TCP, label Name, with `mask`.
    std::string engineText(trimconv::MaskPolarity mask) const {
        const trimconv::LoadedPicture picture = trimconv::loadPicture(imagePath_);
        const trimconv::ImagePixels pixels(picture.image, picture.alpha);
        trimconv::Selection box = wholeBox();
        trimconv::ConversionSettings settings;
        settings.ColorMode = 1;
        settings.mask = mask;
        // KeptText collects the written text and NoProgress reports nothing, so change runs here
        // without any window.
        trimconv::KeptText text;
        trimconv::NoProgress quiet;
        trimconv::change(box, settings, pixels, quiet, text);
        return text.text;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // PNG keeps the transparent band, which the backdrop and mask tests depend on.
        imagePath_ = dir_.filePath(QStringLiteral("adjust.png"));
        QVERIFY(adjustmentFixture().save(imagePath_, "PNG"));
    }

    void eachControlChangesThePreviewAndTheText_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("word"); // what the control says
        QTest::addColumn<Preparation>("preparation");
        // Each expected Preparation is the default with exactly one field changed by the given
        // lambda.
        const auto with = [](auto change) {
            Preparation preparation;
            change(preparation);
            return preparation;
        };
        QTest::newRow("明るさ reads luminance")
            << "toneLuma" << QStringLiteral("明るさ") << with([](Preparation& p) { p.tone = Tone::Luma; });
        QTest::newRow("組織的ディザ dithers by the matrix") << "ditherOrdered" << QStringLiteral("組織的ディザ")
                                                            << with([](Preparation& p) { p.dither = Dither::Ordered; });
        QTest::newRow("誤差拡散 diffuses the error") << "ditherFloydSteinberg" << QStringLiteral("誤差拡散")
                                                     << with([](Preparation& p) { p.dither = Dither::FloydSteinberg; });
        QTest::newRow("Atkinson diffuses part of the error")
            << "ditherAtkinson" << QStringLiteral("Atkinson")
            << with([](Preparation& p) { p.dither = Dither::Atkinson; });
        QTest::newRow("反転 makes a negative")
            << "invert" << QStringLiteral("反転") << with([](Preparation& p) { p.invert = true; });
        QTest::newRow("透明部分 黒 shows black through")
            << "transparentBlack" << QStringLiteral("黒")
            << with([](Preparation& p) { p.transparent = Backdrop::Black; });
    }

    void eachControlChangesThePreviewAndTheText() {
        QFETCH(QString, control);
        QFETCH(QString, word);
        QFETCH(Preparation, preparation);
        auto form = openForm();
        // The control's label is checked first, so each row also pins the word the panel shows.
        QCOMPARE(panelButton(*form, control)->text(), word);
        // Switching the adjustment on with all defaults must still give the plain picture, which
        // is what the next comparison shows.
        fixtures::mnuAdjust(*form)->trigger(); // in use, still the default values
        QVERIFY(panel(*form)->isChecked());
        const QImage plain = shownPicture(*form);
        QCOMPARE(plain, engineLevels(Preparation{}));
        const std::string plainText = convert(*form);

        panelButton(*form, control)->click();
        QCOMPARE(panel(*form)->preparation(), preparation);
        const QImage prepared = shownPicture(*form);
        // A control that changed nothing would otherwise pass the comparison with the engine, so
        // the picture must also differ from the plain one.
        QVERIFY(prepared != plain);
        QCOMPARE(prepared, engineLevels(preparation));
        const std::string text = convert(*form);
        QVERIFY(text != plainText);
        // The text written by "変換" must decode to exactly the picture the preview shows.
        QCOMPARE(decodedPicture(text), prepared);
    }

    // Row 25 is transparent in the left half: white through it by default, black when chosen.
    void transparentPixelsShowTheChosenBackdrop() {
        auto form = openForm();
        fixtures::mnuAdjust(*form)->trigger();
        // Pixel (3, 25) lies in the fully transparent left half of the bottom band.
        QCOMPARE(qGray(shownPicture(*form).pixel(3, 25)), 255);
        panelButton(*form, QStringLiteral("transparentBlack"))->click();
        QCOMPARE(qGray(shownPicture(*form).pixel(3, 25)), 0);
        QCOMPARE(qGray(decodedPicture(convert(*form)).pixel(3, 25)), 0);
    }

    void resetGivesTodaysText() {
        auto form = openForm();
        const QImage plain = shownPicture(*form);
        const std::string plainText = convert(*form);
        fixtures::mnuAdjust(*form)->trigger();
        for (const char* name : {"toneLuma", "ditherFloydSteinberg", "invert", "transparentBlack"}) {
            panelButton(*form, QString::fromLatin1(name))->click();
        }
        QVERIFY(convert(*form) != plainText);
        // Resetting brings back the default values but leaves the adjustment switched on, as the
        // menu check then shows.
        panelButton(*form, QStringLiteral("resetAdjustment"))->click();
        QCOMPARE(panel(*form)->preparation(), Preparation{});
        QVERIFY(fixtures::mnuAdjust(*form)->isChecked());
        QCOMPARE(shownPicture(*form), plain);
        QCOMPARE(convert(*form), plainText);
    }

    // Off, the conversion is the plain one and the values wait; the panel's own check and the
    // menu's are one switch.
    void menuCheckTurnsThePreparationOffWithoutLosingIt() {
        auto form = openForm();
        const QImage plain = shownPicture(*form);
        QVERIFY(!fixtures::mnuAdjust(*form)->isChecked());
        QVERIFY(!panel(*form)->isChecked());
        fixtures::mnuAdjust(*form)->trigger();
        panelButton(*form, QStringLiteral("toneLuma"))->click();
        panelButton(*form, QStringLiteral("ditherFloydSteinberg"))->click();
        Preparation chosen;
        chosen.tone = Tone::Luma;
        chosen.dither = Dither::FloydSteinberg;
        const QImage prepared = engineLevels(chosen);
        QCOMPARE(shownPicture(*form), prepared);

        // Switching off shows and writes the plain picture, while the panel keeps the chosen
        // values for when it is switched on again.
        fixtures::mnuAdjust(*form)->trigger();
        QVERIFY(!panel(*form)->isChecked());
        QCOMPARE(shownPicture(*form), plain);
        QCOMPARE(decodedPicture(convert(*form)), plain);
        QCOMPARE(panel(*form)->preparation(), chosen);

        // The panel needs focus before Space reaches it; toggling its own check must also set the
        // menu's.
        panel(*form)->setFocus();
        QTest::keyClick(panel(*form), Qt::Key_Space); // the panel's own check
        QVERIFY(fixtures::mnuAdjust(*form)->isChecked());
        QCOMPARE(shownPicture(*form), prepared);
        QCOMPARE(decodedPicture(convert(*form)), prepared);
    }

    // Opened data holds the device's greys: every tone and dithering reads them back as they are.
    void openedDataStaysExact_data() {
        QTest::addColumn<Preparation>("preparation");
        for (const Tone tone : {Tone::Red, Tone::Luma}) {
            for (const Dither dither : {Dither::None, Dither::Ordered, Dither::FloydSteinberg, Dither::Atkinson}) {
                // Two tones times four ditherings make eight rows, each with no inversion and a
                // white backdrop. The row name is formed from the names the engine gives these
                // values.
                const Preparation preparation{tone, dither, false, Backdrop::White};
                QTest::newRow(QStringLiteral("%1, %2")
                                  .arg(QString::fromLatin1(trimconv::toneName(tone).data()),
                                       QString::fromLatin1(trimconv::ditherName(dither).data()))
                                  .toLatin1()
                                  .constData())
                    << preparation;
            }
        }
    }

    void openedDataStaysExact() {
        QFETCH(Preparation, preparation);
        // C-Bit, TCP, 4 x 2: every level in both rows, in two orders.
        const QByteArray text = "external\tQuad\t; Xsize = 4  Ysize = 2\r\nQuad_w\tequ\t 4\r\nQuad_h\tequ\t 2\r\n"
                                "Quad:\r\n\tdb\t001h,002h,001h,002h\r\n\r\n\tdb\t001h,001h,002h,002h\r\n\r\n";
        QFile file(dir_.filePath(QStringLiteral("quad.s")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        file.close();
        auto form = makeForm();
        QVERIFY(form->openData(file.fileName()));
        fixtures::mnuAdjust(*form)->trigger();
        const char* const tones[] = {"toneRed", "toneLuma"};
        const char* const dithers[] = {"ditherNone", "ditherOrdered", "ditherFloydSteinberg", "ditherAtkinson"};
        // The button names are found by indexing these arrays with the enum values, so the arrays
        // must keep the order of Tone and Dither.
        panelButton(*form, QString::fromLatin1(tones[static_cast<int>(preparation.tone)]))->click();
        panelButton(*form, QString::fromLatin1(dithers[static_cast<int>(preparation.dither)]))->click();
        QCOMPARE(form->conversionInput().settings().preparation, preparation);
        const QPoint first = fixtures::viewPoint(*form, 2, 2);
        // The drag runs from cell (0, 0) to cell (4, 2), the whole 4 by 2 picture.
        const QPoint last = fixtures::viewPoint(*form, 4 * 4 + 2, 2 * 4 + 2);
        QTest::mouseMove(fixtures::Picture1(*form), first);
        QTest::mousePress(fixtures::Picture1(*form), Qt::LeftButton, {}, first);
        QTest::mouseMove(fixtures::Picture1(*form), last);
        QTest::mouseRelease(fixtures::Picture1(*form), Qt::LeftButton, {}, last);
        QCOMPARE(decodedPicture(convert(*form)), decodedPicture(text.toStdString()));
        // This check ensures that the input decodes at all, so the comparison above cannot pass
        // with two null images.
        QVERIFY(!decodedPicture(text.toStdString()).isNull());
    }

    void settingsComeBackAfterARestart() {
        Preparation chosen;
        chosen.tone = Tone::Luma;
        chosen.dither = Dither::Atkinson;
        chosen.invert = true;
        chosen.transparent = Backdrop::Black;
        const auto restart = [this] {
            // Unlike makeForm, this does not clear the settings first, so each new window reads
            // what the window before it left.
            auto form = std::make_unique<Form1>(fixtures::services(imagePath_));
            fixtures::waitForImage(*form);
            return form;
        };
        {
            // The form is destroyed at the end of this block, and the next block shows the chosen
            // values coming back.
            auto form = openForm();
            fixtures::mnuAdjust(*form)->trigger();
            for (const char* name : {"toneLuma", "ditherAtkinson", "invert", "transparentBlack"}) {
                panelButton(*form, QString::fromLatin1(name))->click();
            }
        }
        {
            auto form = restart();
            QVERIFY(fixtures::mnuAdjust(*form)->isChecked());
            QVERIFY(panel(*form)->isChecked());
            QCOMPARE(panel(*form)->preparation(), chosen);
            QCOMPARE(form->conversionInput().settings().preparation, chosen);
            fixtures::mnuAdjust(*form)->trigger(); // off, the values kept
        }
        auto form = restart();
        QVERIFY(!fixtures::mnuAdjust(*form)->isChecked());
        QCOMPARE(panel(*form)->preparation(), chosen);
        // With the adjustment off, the conversion uses default values even though the panel still
        // holds the chosen ones.
        QCOMPARE(form->conversionInput().settings().preparation, Preparation{});
    }

    // "マスク" beside the preview and in the menu are one choice: it adds the mask block to what
    // "変換" writes, as the engine writes it for the picture's alpha; the preview shows the cells
    // the sprite leaves to the screen see-through, over a checkerboard; the choice outlives the window.
    void theMaskChoiceWritesItsBlockAndShowsTheOutline_data() {
        QTest::addColumn<QString>("where");
        // The polarity is carried as an int and cast back, since MaskPolarity is not declared as a
        // test data type here.
        QTest::addColumn<int>("polarity");
        QTest::newRow("panel, opaque") << "maskOpaque" << int(trimconv::MaskPolarity::Opaque);
        QTest::newRow("panel, transparent") << "maskTransparent" << int(trimconv::MaskPolarity::Transparent);
        QTest::newRow("menu, opaque") << "mnuMaskOpaque" << int(trimconv::MaskPolarity::Opaque);
    }
    void theMaskChoiceWritesItsBlockAndShowsTheOutline() {
        QFETCH(QString, where);
        QFETCH(int, polarity);
        const auto chosen = static_cast<trimconv::MaskPolarity>(polarity);
        {
            auto form = openForm();
            const std::string plain = convert(*form);
            // Before any mask is chosen, the text must match the engine writing with no mask.
            QCOMPARE(plain, engineText(trimconv::MaskPolarity::None));
            QVERIFY(!shownPicture(*form).hasAlphaChannel());
            if (where.startsWith(QLatin1String("mnu"))) {
                fixtures::control<QAction>(*form, where.toLatin1().constData())->trigger();
            } else {
                form->previewWindow()->findChild<QAbstractButton*>(where)->click();
            }
            QCOMPARE(form->choices().mask(), chosen);
            const std::string masked = convert(*form);
            QCOMPARE(masked, engineText(chosen));
            // The mask only adds text: everything written before it must stay unchanged at the
            // start.
            QCOMPARE(masked.substr(0, plain.size()), plain);
            QVERIFY(masked.find("Name_mask:") != std::string::npos);

            // Row 25: alpha 0 in the left half, 128 in the right.
            const QImage shown = shownPicture(*form);
            QVERIFY(shown.hasAlphaChannel());
            QCOMPARE(qAlpha(shown.pixel(3, 25)), 0);
            // The half-transparent right half (alpha 128) shows fully opaque, and only the alpha 0
            // cells show through.
            QCOMPARE(qAlpha(shown.pixel(30, 25)), 255);
            QCOMPARE(qAlpha(shown.pixel(3, 5)), 255);
            auto* picture = form->previewWindow()->findChild<trimconv::PreviewPicture*>();
            const QRect rect = picture->pictureRect();
            const double factor = picture->factor();
            const QImage screen = picture->grab().toImage();
            // Samples the middle of picture pixel (3.5, 25.5) on screen, scaled by the view
            // factor. Two values are accepted because the check does not pin which checkerboard
            // square lies under that point.
            const QColor through(screen.pixel(rect.topLeft() + QPoint(int(3.5 * factor), int(25.5 * factor))));
            QVERIFY2(through.red() == 0xC4 || through.red() == 0xF2, qPrintable(through.name()));
            const QColor drawn(screen.pixel(rect.topLeft() + QPoint(int(30.5 * factor), int(25.5 * factor))));
            QCOMPARE(drawn.red(), qGray(shown.pixel(30, 25)));

            // "プレビューを保存…" writes what --preview writes: grey, and alpha where the sprite leaves the cell.
            const QString saved = dir_.filePath(QStringLiteral("masked-preview.png"));
            // An empty string is what this test takes as a successful save.
            QCOMPARE(form->previewWindow()->savePicture(saved), QString());
            const QImage read(saved);
            QVERIFY(read.hasAlphaChannel());
            QCOMPARE(qAlpha(read.pixel(3, 25)), 0);
            QCOMPARE(read.pixel(30, 25), shown.pixel(30, 25));
            QCOMPARE(read.pixel(7, 3), shown.pixel(7, 3));

            // Both controls show the choice.
            QVERIFY(fixtures::control<QAction>(*form, chosen == trimconv::MaskPolarity::Opaque ? "mnuMaskOpaque"
                                                                                               : "mnuMaskTransparent")
                        ->isChecked());
            QVERIFY(form->previewWindow()
                        ->findChild<QAbstractButton*>(chosen == trimconv::MaskPolarity::Opaque
                                                          ? QStringLiteral("maskOpaque")
                                                          : QStringLiteral("maskTransparent"))
                        ->isChecked());
        }
        // Built without clearing the settings, so it starts from the mask choice the window above
        // left. The choice is then set back to none.
        Form1 again(fixtures::services()); // the settings the first window left
        QCOMPARE(again.choices().mask(), chosen);
        fixtures::control<QAction>(again, "mnuMaskNone")->trigger();
        QCOMPARE(again.choices().mask(), trimconv::MaskPolarity::None);
    }
};

// QTEST_MAIN creates the application, so the settings folder set up at start-up in fixtures.h is
// in place before any window is made.
QTEST_MAIN(AdjustmentTest)
#include "tst_adjustment.moc"
