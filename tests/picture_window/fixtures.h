#pragma once

// Helpers shared by the main-window tests.

#include "Form1.h"
#include "Form2.h"
#include "picture_view.h"

#include <QCoreApplication>
#include <QImage>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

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

// A main window whose start-up dialog answers `path` (empty: the user cancelled), starting from
// the default settings.
inline std::unique_ptr<trimconv::Form1> makeForm(const QString& path = QString()) {
    forgetSettings();
    return std::make_unique<trimconv::Form1>([path](QWidget*) { return path; });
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

// 0x00BBGGRR, the way the view reads colours.
inline int viewColorOf(QRgb rgb) {
    return (qBlue(rgb) << 16) | (qGreen(rgb) << 8) | qRed(rgb);
}

inline QString saveImage(const QTemporaryDir& dir, const QString& name, const QImage& image) {
    const QString path = dir.filePath(name);
    if (!image.save(path, "BMP")) {
        return {};
    }
    return path;
}

// Widget position of client pixel (x, y) of the view.
inline QPoint viewPoint(const trimconv::Form1& form, int x, int y) {
    return form.Picture1->clientOrigin() + QPoint(x, y);
}

} // namespace fixtures
