// Opening an image in the main window: the decode runs on a worker thread behind a busy
// indicator, the window stays live, cancelling or a failure changes nothing, and the reason a
// file did not open reads in Japanese.
#include "Form1.h"
#include "fixtures.h"
#include "picture_loading.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>

using namespace trimconv;

namespace {

// A loader that holds each decode until the test lets it go, so what the window does meanwhile
// can be seen.
struct HeldLoader {
    QSemaphore started;
    QSemaphore proceed;
    std::atomic<bool> onWindowThread{false};

    Form1Services::PictureLoader loader() {
        return [this](const QString& path) {
            onWindowThread = QThread::currentThread() == qApp->thread();
            started.release();
            proceed.acquire();
            return loadPicture(path);
        };
    }
};

// A main window whose decodes go through `held`.
std::unique_ptr<Form1> formLoadingWith(HeldLoader& held) {
    Form1Services services = fixtures::services();
    services.loadImage = held.loader();
    return fixtures::makeForm(services);
}

// Runs `step` on the window thread once the decode has started, while the test waits for its end.
void whileDecoding(HeldLoader& held, std::function<void()> step) {
    QTimer::singleShot(0, [&held, step = std::move(step)] {
        held.started.acquire();
        step();
    });
}

QProgressDialog* progressOf(const Form1& form) {
    return form.findChild<QProgressDialog*>(QStringLiteral("loadProgress"));
}

} // namespace

class Form1LoadingTest : public QObject {
    Q_OBJECT

private slots:
    void init() { QVERIFY(dir_.isValid()); }

    void decodesOffTheWindowThread() {
        HeldLoader held;
        auto form = formLoadingWith(held);
        const QString path = fixtures::saveImage(dir_, "a.bmp", fixtures::namedPicture(300, 200));
        // Seen on the window thread while the decode is held.
        bool windowLive = false;
        QString label;
        QString button;
        bool unchanged = false;
        whileDecoding(held, [&] {
            windowLive = true;
            if (QProgressDialog* progress = progressOf(*form); progress != nullptr) {
                label = progress->labelText();
                button = progress->findChild<QPushButton*>()->text();
            }
            unchanged = form->pictureClip().image.isNull();
            held.proceed.release();
        });
        QVERIFY(fixtures::openImage(*form, path));
        QVERIFY(windowLive);
        QCOMPARE(label, QStringLiteral("画像を読み込んでいます…"));
        QCOMPARE(button, QStringLiteral("キャンセル"));
        QVERIFY(unchanged); // nothing changes before the decode ends
        QVERIFY(!held.onWindowThread);
        QCOMPARE(form->pictureClip().image.size(), QSize(300, 200));
        QVERIFY(progressOf(*form) == nullptr);
    }

    void cancelKeepsEverything() {
        HeldLoader held;
        auto form = formLoadingWith(held);
        held.proceed.release(); // the first decode goes through at once
        QVERIFY(fixtures::openImage(*form, fixtures::saveImage(dir_, "kept.bmp", fixtures::namedPicture(300, 200))));
        held.started.acquire();
        fixtures::HScroll1(*form)->setValue(20);
        whileDecoding(held, [&] {
            if (QProgressDialog* progress = progressOf(*form); progress != nullptr) {
                progress->findChild<QPushButton*>()->click();
            } else {
                held.proceed.release(); // let the test fail below instead of waiting for ever
            }
        });
        QVERIFY(!fixtures::openImage(*form, fixtures::saveImage(dir_, "other.bmp", fixtures::namedPicture(50, 40))));
        QCOMPARE(form->pictureClip().image.size(), QSize(300, 200));
        QCOMPARE(fixtures::HScroll1(*form)->value(), 20);
        QVERIFY(form->findChild<QMessageBox*>() == nullptr);

        // The cancelled decode ends on its own; the next open waits for it, then succeeds.
        held.proceed.release(2);
        QVERIFY(fixtures::openImage(*form, fixtures::saveImage(dir_, "next.bmp", fixtures::namedPicture(60, 30))));
        QCOMPARE(form->pictureClip().image.size(), QSize(60, 30));
    }

    void secondOpenWhileDecodingIsIgnored() {
        HeldLoader held;
        auto form = formLoadingWith(held);
        const QString first = fixtures::saveImage(dir_, "first.bmp", fixtures::namedPicture(300, 200));
        const QString second = fixtures::saveImage(dir_, "second.bmp", fixtures::namedPicture(50, 40));
        const QString data = dir_.filePath("block.s");
        QFile text(data);
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("Spr:\r\n\t.byte\t0x02,0x01\r\n\t.byte\t0x01,0x02,0x03\r\n");
        text.close();
        bool secondOpened = true;
        bool dataOpened = true;
        whileDecoding(held, [&] {
            secondOpened = form->openImage(second);
            dataOpened = form->openData(data);
            held.proceed.release();
        });
        QVERIFY(fixtures::openImage(*form, first));
        QVERIFY(!secondOpened);
        QVERIFY(!dataOpened);
        QCOMPARE(form->pictureClip().image.size(), QSize(300, 200));
    }

    void failureReadsInJapanese() {
        auto form = fixtures::makeForm();
        const QString path = dir_.filePath("cut.bmp");
        const QString whole = fixtures::saveImage(dir_, "whole.bmp", fixtures::namedPicture(64, 64));
        QVERIFY(QFile::copy(whole, path));
        QVERIFY(QFile(path).resize(300));
        QVERIFY(!fixtures::openImage(*form, path));
        QVERIFY(form->pictureClip().image.isNull());
        auto* box = form->findChild<QMessageBox*>(QStringLiteral("loadError"));
        QVERIFY(box != nullptr);
        QVERIFY2(box->text().startsWith(QStringLiteral("画像を開けませんでした：\n") + QDir::toNativeSeparators(path)),
                 qPrintable(box->text()));
        QVERIFY2(box->text().contains(
                     QStringLiteral("理由：画像データが不完全です。画素がそろう前にファイルが終わっています")),
                 qPrintable(box->text()));
    }

private:
    QTemporaryDir dir_;
};

QTEST_MAIN(Form1LoadingTest)
#include "tst_form1_loading.moc"
