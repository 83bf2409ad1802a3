#pragma once

// Helpers shared by the main-window tests.

#include "Form1.h"
#include "Form2.h"
#include "conversion_runs.h"
#include "picture_loading.h"
#include "picture_view.h"
#include "qtest_printing.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>

namespace fixtures {

// The window program remembers settings between runs. Tests keep them in a folder of their own
// that lives as long as the test program, so they never read or change the user's.
inline void keepSettingsAside() {
    static QTemporaryDir folder;
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        QSettings::setPath(format, QSettings::UserScope, folder.path() + QStringLiteral("/user"));
        QSettings::setPath(format, QSettings::SystemScope, folder.path() + QStringLiteral("/system"));
    }
}
Q_COREAPP_STARTUP_FUNCTION(keepSettingsAside)

// Forgets what earlier windows of this test program remembered.
inline void forgetSettings() {
    QSettings(QStringLiteral("trimconv"), QStringLiteral("trimconv")).clear();
}

// The real services, but the image dialog is `chooseImage`.
inline trimconv::Form1Services services(trimconv::Form1Services::FileChooser chooseImage) {
    trimconv::Form1Services answering = trimconv::Form1Services::standard();
    answering.chooseImage = std::move(chooseImage);
    return answering;
}

// The real services, but the image dialog answers `path` (empty: the user cancelled).
inline trimconv::Form1Services services(const QString& path = QString()) {
    return services([path](QWidget*) { return path; });
}

// Waits until an image being decoded is in or refused; whether it came in.
inline bool waitForImage(trimconv::Form1& form) {
    QSignalSpy ended(&form, &trimconv::Form1::imageOpenEnded);
    if (!form.loading()) {
        return false;
    }
    return ended.wait(60000) && ended.constFirst().constFirst().toBool();
}

// The open-image command, waited for: whether the image came in. A request ignored because
// another decode runs counts as not opened.
inline bool openImage(trimconv::Form1& form, const QString& path) {
    QSignalSpy ended(&form, &trimconv::Form1::imageOpenEnded);
    if (!form.openImage(path)) {
        return false;
    }
    return ended.wait(60000) && ended.constFirst().constFirst().toBool();
}

// The open-font command, waited for: whether the font shows. A request ignored because a decode
// runs counts as not opened.
inline bool openFont(trimconv::Form1& form, const trimconv::FontChoice& choice) {
    QSignalSpy ended(&form, &trimconv::Form1::fontOpenEnded);
    if (!form.openFont(choice)) {
        return false;
    }
    return ended.wait(60000) && ended.constFirst().constFirst().toBool();
}

// Waits until every conversion asked of `form` has reached the result window; whether they did.
inline bool waitForConversions(const trimconv::Form1& form) {
    return QTest::qWaitFor([&form] { return !form.conversionRuns().busy(); }, 60000);
}

// A main window with `given` services (the image dialog answering `path`, if given, otherwise
// cancelling) starting from the default settings, its start-up image decoded.
inline std::unique_ptr<trimconv::Form1> makeForm(trimconv::Form1Services given) {
    forgetSettings();
    auto form = std::make_unique<trimconv::Form1>(std::move(given));
    waitForImage(*form);
    return form;
}

inline std::unique_ptr<trimconv::Form1> makeForm(const QString& path = QString()) {
    return makeForm(services(path));
}

// A picture whose pixel colour names its column and row: red = column low byte, green = row low
// byte, blue = column high bits * 16 + row high bits.
inline QRgb namedPixel(int x, int y) {
    return qRgb(x & 255, y & 255, ((x >> 8) << 4) | ((y >> 8) & 15));
}

inline QImage namedPicture(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, namedPixel(x, y));
        }
    }
    return image;
}

inline constexpr int kStripedWidth = 300;
inline constexpr int kStripedHeight = 120;

// Levels change along both directions, so a box or frame off by one pixel either way converts
// differently.
inline QImage stripedPicture() {
    QImage image(kStripedWidth, kStripedHeight, QImage::Format_RGB32);
    for (int y = 0; y < kStripedHeight; ++y) {
        for (int x = 0; x < kStripedWidth; ++x) {
            const int red = (x * 37 + y * 91) & 255;
            image.setPixel(x, y, qRgb(red, red, red));
        }
    }
    return image;
}

inline QString saveImage(const QTemporaryDir& dir, const QString& name, const QImage& image) {
    const QString path = dir.filePath(name);
    if (!image.save(path, "BMP")) {
        return {};
    }
    return path;
}

// A control of the main window, found by its name; a missing one ends the test run at once.
template <typename Control> Control* control(const trimconv::Form1& form, const char* name) {
    auto* found = form.findChild<Control*>(QLatin1String(name));
    if (found == nullptr) {
        qFatal("Form1 has no control named %s", name);
    }
    return found;
}

inline QAction* mnuFile(const trimconv::Form1& form) {
    return control<QAction>(form, "mnuFile");
}
inline QAction* mnuOpenData(const trimconv::Form1& form) {
    return control<QAction>(form, "mnuOpenData");
}
inline QAction* mnuPreview(const trimconv::Form1& form) {
    return control<QAction>(form, "mnuPreview");
}
inline QAction* mnuSavePreview(const trimconv::Form1& form) {
    return control<QAction>(form, "mnuSavePreview");
}
inline QAction* mnuAdjust(const trimconv::Form1& form) {
    return control<QAction>(form, "mnuAdjust");
}
inline QLabel* Label9(const trimconv::Form1& form) {
    return control<QLabel>(form, "Label9");
}
inline QLineEdit* Text1(const trimconv::Form1& form) {
    return control<QLineEdit>(form, "Text1");
}
inline QGroupBox* Frame1(const trimconv::Form1& form) {
    return control<QGroupBox>(form, "Frame1");
}
inline QPushButton* Option1(const trimconv::Form1& form) {
    return control<QPushButton>(form, "Option1");
}
inline QPushButton* Option2(const trimconv::Form1& form) {
    return control<QPushButton>(form, "Option2");
}
inline QGroupBox* Frame2(const trimconv::Form1& form) {
    return control<QGroupBox>(form, "Frame2");
}
inline QPushButton* Option3(const trimconv::Form1& form) {
    return control<QPushButton>(form, "Option3");
}
inline QPushButton* Option4(const trimconv::Form1& form) {
    return control<QPushButton>(form, "Option4");
}
inline QPushButton* Command3(const trimconv::Form1& form) {
    return control<QPushButton>(form, "Command3");
}
inline trimconv::PictureView* Picture1(const trimconv::Form1& form) {
    return control<trimconv::PictureView>(form, "Picture1");
}
inline QScrollBar* VScroll1(const trimconv::Form1& form) {
    return control<QScrollBar>(form, "VScroll1");
}
inline QScrollBar* HScroll1(const trimconv::Form1& form) {
    return control<QScrollBar>(form, "HScroll1");
}
inline QLabel* Label1(const trimconv::Form1& form) {
    return control<QLabel>(form, "Label1");
}
inline QLabel* Label2(const trimconv::Form1& form) {
    return control<QLabel>(form, "Label2");
}
inline QLabel* Label3(const trimconv::Form1& form) {
    return control<QLabel>(form, "Label3");
}
inline QLabel* Label4(const trimconv::Form1& form) {
    return control<QLabel>(form, "Label4");
}
inline QLabel* Label5(const trimconv::Form1& form) {
    return control<QLabel>(form, "Label5");
}
inline QLabel* Label6(const trimconv::Form1& form) {
    return control<QLabel>(form, "Label6");
}
inline QLabel* Label7(const trimconv::Form1& form) {
    return control<QLabel>(form, "Label7");
}
inline QLabel* Label8(const trimconv::Form1& form) {
    return control<QLabel>(form, "Label8");
}
inline QStatusBar* StatusBar1(const trimconv::Form1& form) {
    return control<QStatusBar>(form, "StatusBar1");
}

// Widget position of client pixel (x, y) of the view.
inline QPoint viewPoint(const trimconv::Form1& form, int x, int y) {
    return Picture1(form)->clientOrigin() + QPoint(x, y);
}

} // namespace fixtures
