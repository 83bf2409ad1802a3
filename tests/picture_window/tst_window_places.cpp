// Where the windows open, on a 1600 x 1000 screen offscreen and on real X servers of 1024 x 768 and
// 1600 x 1000 with and without a window manager, each at the normal scale and at twice it: every
// window whole, the preview docked beside the main window's parts, the option buttons inside their
// frames.

#include "Form2.h"
#include "fixtures.h"
#include "group_frame.h"
#include "preview_picture.h"
#include "preview_window.h"
#include "window_layout.h"

#include <QDockWidget>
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

// Whether a window's frame is no larger than its screen's available area.
bool fitsTheScreen(const QWidget& window) {
    const QSize room = window.screen()->availableGeometry().size();
    const QSize frame = window.frameGeometry().size();
    return frame.width() <= room.width() && frame.height() <= room.height();
}

QRect onScreen(const QWidget* widget) {
    return {widget->mapToGlobal(QPoint(0, 0)), widget->size()};
}

QDockWidget* dockOf(const Form1& form) {
    return form.findChild<QDockWidget*>(QStringLiteral("previewDock"));
}

// The preview, docked or floating, covers none of the parts of the main window a user works
// with, and every window is whole on the screen. Says what is wrong where it is not.
bool coversNothing(const Form1& form) {
    const QDockWidget* dock = dockOf(form);
    const QRect preview = dock->isFloating() ? dock->frameGeometry() : onScreen(dock);
    const QList<std::pair<const char*, QRect>> parts = {
        {"the menus", onScreen(form.menuBar())},
        {"the view",
         onScreen(fixtures::Picture1(form)) | onScreen(fixtures::HScroll1(form)) | onScreen(fixtures::VScroll1(form))},
        {"the label", onScreen(fixtures::Label9(form)) | onScreen(fixtures::Text1(form))},
        {"the options", onScreen(fixtures::Frame1(form)) | onScreen(fixtures::Frame2(form))},
        {"変換", onScreen(fixtures::Command3(form))},
    };
    bool ok = true;
    for (const auto& [name, part] : parts) {
        if (preview.intersects(part)) {
            qWarning().noquote() << "the preview" << describe(preview) << "covers" << name << describe(part);
            ok = false;
        }
    }
    for (const QWidget* window : {static_cast<const QWidget*>(&form), static_cast<const QWidget*>(dock)}) {
        if (window->isWindow() && !whole(*window)) {
            qWarning().noquote() << window->objectName() << describe(window->frameGeometry()) << "is not whole on"
                                 << describe(window->screen()->availableGeometry());
            ok = false;
        }
    }
    return ok;
}

} // namespace

class WindowPlacesTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString imagePath_;

private slots:
    void initTestCase() {
        // The faces the program's windows and dialogs are sized in.
        trimconv::useGothicFacesEverywhere();
        QVERIFY(dir_.isValid());
        imagePath_ = fixtures::saveImage(dir_, QStringLiteral("small.bmp"), fixtures::namedPicture(40, 30));
        QVERIFY(!imagePath_.isEmpty());
    }

    void theMainAndResultWindowsAreWhole() {
        auto form = fixtures::makeForm(imagePath_);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        if (!fitsTheScreen(*form)) {
            QSKIP("The main window's fixed layout alone is larger than this screen");
        }
        // A window manager adds its frame after the window shows.
        QTRY_VERIFY2(whole(*form), qPrintable(describe(form->frameGeometry())));
        form->form2()->showResult();
        QVERIFY(QTest::qWaitForWindowExposed(form->form2()));
        // Its frame comes later too: exposed, it may still measure 0 x 0.
        QTRY_VERIFY2(whole(*form->form2()), qPrintable(describe(form->form2()->frameGeometry())));
    }

    // Docked on the main window's right, the preview covers none of its menus, view, options,
    // label or "変換", and every window lies whole on the screen: opened before a split and then
    // split (the player joins it), or opened on a split box.
    void thePreviewCoversNothingOfTheMainWindow_data() {
        QTest::addColumn<bool>("splitFirst");
        QTest::newRow("opened, then the box split") << false;
        QTest::newRow("opened on a split box") << true;
    }
    void thePreviewCoversNothingOfTheMainWindow() {
        QFETCH(bool, splitFirst);
        Form1Services services = fixtures::services(imagePath_);
        services.chooseFrames = [](QWidget*, const FrameGrid&, const QRect&, const QSize&) {
            FrameGrid grid;
            grid.width = 4;
            grid.height = 3;
            return std::optional<FrameGrid>(grid);
        };
        auto form = fixtures::makeForm(std::move(services));
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        if (!fitsTheScreen(*form)) {
            QSKIP("The main window's fixed layout alone is larger than this screen");
        }
        fixtures::control<QAction>(*form, "mnuSelectAll")->trigger();
        const auto split = [&form] { fixtures::control<QAction>(*form, "mnuSplitFrames")->trigger(); };
        if (splitFirst) {
            split();
        }
        fixtures::mnuPreview(*form)->setChecked(true);
        PreviewWindow* preview = form->previewWindow();
        QVERIFY(QTest::qWaitForWindowExposed(preview));
        QVERIFY(!dockOf(*form)->isFloating());
        QTRY_VERIFY(coversNothing(*form));
        if (!splitFirst) {
            split();
            QTRY_COMPARE(preview->frames().size(), 100);
            QTRY_VERIFY(coversNothing(*form));
        }
        // The box shows whole inside the preview's picture area.
        const auto* picture = preview->findChild<PreviewPicture*>(QStringLiteral("previewPicture"));
        QVERIFY(picture != nullptr);
        QTRY_COMPARE(preview->picture().size(), QSize(4, 3));
        const QRect shown(picture->mapTo(picture->parentWidget(), picture->pictureRect().topLeft()),
                          picture->pictureRect().size());
        QVERIFY2(picture->parentWidget()->rect().contains(shown), qPrintable(describe(shown)));
        // Closed, the main window is its own fixed size again.
        const QSize alone = form->centralWidget()->size() + QSize(0, form->menuBar()->height());
        fixtures::mnuPreview(*form)->setChecked(false);
        QTRY_COMPARE(form->size(), alone);
    }

    void aFloatedPreviewComesBackWhereItWas() {
        QRect floated;
        {
            auto form = fixtures::makeForm(imagePath_);
            QVERIFY(QTest::qWaitForWindowExposed(form.get()));
            fixtures::mnuPreview(*form)->setChecked(true);
            QDockWidget* dock = dockOf(*form);
            QVERIFY(QTest::qWaitForWindowExposed(dock));
            dock->setFloating(true);
            dock->setGeometry(QRect(QPoint(40, 60), QSize(300, 200)));
            floated = dock->geometry();
            fixtures::mnuPreview(*form)->setChecked(false);
        }
        // The next run remembers.
        auto form = std::make_unique<Form1>(fixtures::services(imagePath_));
        QVERIFY(fixtures::waitForImage(*form));
        fixtures::mnuPreview(*form)->setChecked(true);
        QVERIFY(QTest::qWaitForWindowExposed(dockOf(*form)));
        QVERIFY(dockOf(*form)->isFloating());
        QCOMPARE(dockOf(*form)->geometry(), floated);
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
