// The keys after a dialog, on a real X server with no window manager: once the frames dialog
// closes, the main window has the keys again, and Ctrl+P typed on the keyboard opens the preview
// at once, with no click first.

#include "fixtures.h"

#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTimer>

using namespace trimconv;

namespace {

// Closes the first modal dialog that shows, as Esc would, and says so in `closed`.
void closeTheDialogWhenItShows(bool& closed) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, &closed] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialog->reject();
            closed = true;
            poll->deleteLater();
        }
    });
    poll->start(20);
}

// Types `keys` (xdotool's names) as a keyboard would: to whichever window has the X server's focus.
bool type(const QString& keys) {
    QProcess xdotool;
    xdotool.start(QStringLiteral(TRIMCONV_XDOTOOL), {QStringLiteral("key"), keys});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

} // namespace

class DialogKeysTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void initTestCase() { QVERIFY(QGuiApplication::platformName() == QLatin1String("xcb")); }

    void theWindowGetsTheKeysBackWhenTheFramesDialogCloses() {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::black);
        const QString path = fixtures::saveImage(dir_, QStringLiteral("keys.bmp"), picture);
        fixtures::forgetSettings();
        auto form = fixtures::makeForm(path);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));

        bool closed = false;
        closeTheDialogWhenItShows(closed);
        QVERIFY(type(QStringLiteral("ctrl+g")));
        QTRY_VERIFY(closed);
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);

        QTRY_VERIFY(form->isActiveWindow());
        QVERIFY(type(QStringLiteral("ctrl+p")));
        QTRY_VERIFY(fixtures::mnuPreview(*form)->isChecked());
        QTRY_VERIFY(form->previewWindow()->isVisible());
    }
};

QTEST_MAIN(DialogKeysTest)
#include "tst_dialog_keys.moc"
