// Where the windows open on a 1600 x 1000 screen, run at the normal scale and at twice it: every
// window whole, the preview beside the main window where there is room, the option buttons inside
// their frames.

#include "Form2.h"
#include "fixtures.h"
#include "group_frame.h"
#include "preview_picture.h"
#include "preview_window.h"

#include <QMenuBar>
#include <QScreen>

using namespace trimconv;

namespace {

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool whole(const QWidget& window) {
    return window.screen()->availableGeometry().contains(window.frameGeometry());
}

} // namespace

class WindowPlacesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString imagePath_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        imagePath_ = fixtures::saveImage(dir_, QStringLiteral("small.bmp"), fixtures::namedPicture(40, 30));
        QVERIFY(!imagePath_.isEmpty());
    }

    void theMainAndResultWindowsAreWhole() {
        auto form = fixtures::makeForm(imagePath_);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY2(whole(*form), qPrintable(describe(form->frameGeometry())));
        form->form2()->showResult();
        QVERIFY(QTest::qWaitForWindowExposed(form->form2()));
        QVERIFY2(whole(*form->form2()), qPrintable(describe(form->form2()->frameGeometry())));
    }

    void thePreviewOpensBesideTheMainWindow() {
        auto form = fixtures::makeForm(imagePath_);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        fixtures::mnuPreview(*form)->setChecked(true);
        PreviewWindow* preview = form->previewWindow();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QVERIFY2(whole(*preview), qPrintable(describe(preview->frameGeometry())));
        const QRect available = form->screen()->availableGeometry();
        const QRect main = form->frameGeometry();
        // Where the screen has room beside the main window, the preview covers none of it.
        if (available.width() >= main.width() + preview->frameGeometry().width()) {
            QVERIFY2(!preview->frameGeometry().intersects(main),
                     qPrintable(describe(preview->frameGeometry()) + QStringLiteral(" over ") + describe(main)));
        }
    }

    // At twice the scale there is no room beside the main window: the preview opens smaller, where
    // it covers neither the menus nor the view and its scroll bars, and still shows the box whole.
    void thePreviewLeavesTheMenusAndTheViewInSight() {
        auto form = fixtures::makeForm(imagePath_);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        fixtures::control<QAction>(*form, "mnuSelectAll")->trigger();
        fixtures::mnuPreview(*form)->setChecked(true);
        PreviewWindow* preview = form->previewWindow();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        const QRect placed = preview->frameGeometry();
        QVERIFY2(whole(*preview), qPrintable(describe(placed)));
        const auto onScreen = [](const QWidget* widget) {
            return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
        };
        const QRect menus = onScreen(form->menuBar());
        const QRect view = onScreen(fixtures::Picture1(*form)) | onScreen(fixtures::HScroll1(*form)) |
                           onScreen(fixtures::VScroll1(*form));
        QVERIFY2(!placed.intersects(menus),
                 qPrintable(describe(placed) + QStringLiteral(" over the menus ") + describe(menus)));
        QVERIFY2(!placed.intersects(view),
                 qPrintable(describe(placed) + QStringLiteral(" over the view ") + describe(view)));
        // The 40 x 30 box shows whole inside the preview's picture area.
        const auto* picture = preview->findChild<PreviewPicture*>(QStringLiteral("previewPicture"));
        QVERIFY(picture != nullptr);
        QTRY_COMPARE(preview->picture().size(), QSize(40, 30));
        const QRect shown(picture->mapTo(picture->parentWidget(), picture->pictureRect().topLeft()),
                          picture->pictureRect().size());
        QVERIFY2(picture->parentWidget()->rect().contains(shown), qPrintable(describe(shown)));
    }

    void thePreviewComesBackWhereItWas() {
        QRect left;
        {
            auto form = fixtures::makeForm(imagePath_);
            fixtures::mnuPreview(*form)->setChecked(true);
            PreviewWindow* preview = form->previewWindow();
            QVERIFY(QTest::qWaitForWindowExposed(preview));
            preview->setGeometry(QRect(QPoint(40, 60), QSize(420, 300)));
            left = preview->geometry();
            fixtures::mnuPreview(*form)->setChecked(false);
        }
        // The next run remembers.
        auto form = std::make_unique<Form1>(fixtures::services(imagePath_));
        QVERIFY(fixtures::waitForImage(*form));
        fixtures::mnuPreview(*form)->setChecked(true);
        QVERIFY(QTest::qWaitForWindowExposed(form->previewWindow()));
        QCOMPARE(form->previewWindow()->geometry(), left);
    }

    // The frame's top line runs below the caption's middle and above the top button; the bottom
    // button ends above the bottom line. Read from the painted pixels.
    void theOptionButtonsLieInsideTheirFrames_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("top");
        QTest::addColumn<QString>("bottom");
        QTest::newRow("Color") << "Frame1"
                               << "Option1"
                               << "Option2";
        QTest::newRow("Target") << "Frame2"
                                << "Option3"
                                << "Option4";
    }
    void theOptionButtonsLieInsideTheirFrames() {
        QFETCH(QString, frame);
        QFETCH(QString, top);
        QFETCH(QString, bottom);
        auto form = fixtures::makeForm(imagePath_);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        auto* box = form->findChild<GroupFrame*>(frame);
        QVERIFY(box != nullptr);
        const auto* topButton = form->findChild<QPushButton*>(top);
        const auto* bottomButton = form->findChild<QPushButton*>(bottom);
        const QImage shot = box->grab().toImage();
        const qreal scale = shot.devicePixelRatio();
        const QRgb line = box->palette().color(QPalette::Dark).rgb();
        // A column right of the buttons and of the caption.
        const int column = static_cast<int>((box->width() - 3) * scale);
        int topLine = -1;
        int bottomLine = -1;
        for (int y = 0; y < shot.height(); ++y) {
            if (shot.pixel(column, y) == line) {
                topLine = topLine < 0 ? y : topLine;
                bottomLine = y;
            }
        }
        QVERIFY2(topLine >= 0 && bottomLine > topLine, "no frame line found");
        QVERIFY2(topButton->geometry().top() * scale > topLine + scale,
                 qPrintable(QStringLiteral("top button at %1, frame line at %2")
                                .arg(topButton->geometry().top() * scale)
                                .arg(topLine)));
        QVERIFY(bottomButton->geometry().bottom() * scale < bottomLine);
        // The caption sits on the line: the line is broken where the caption is.
        const int captionColumn = static_cast<int>(12 * scale);
        QVERIFY(shot.pixel(captionColumn, topLine) != line);
    }
};

QTEST_MAIN(WindowPlacesTest)
#include "tst_window_places.moc"
