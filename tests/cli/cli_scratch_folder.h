// A temporary folder holding a 2 x 3 BMP, and the text a default run writes for it, for tests that
// look at what a run leaves in a folder.
#pragma once

#include "test_files.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace clitest {

// What a default run writes for a.bmp.
inline const char* const kText = "Name:\r\n"
                                 "\t.byte\t0x01,0x02\r\n"
                                 "\t.byte\t0x05,0x02\r\n"
                                 "\r\n";

class ScratchFolder : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // Two columns: black at rows 0 and 2 on the left; on the right a black row 1.
        QImage image(2, 3, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setPixel(0, 0, qRgb(0, 0, 0));
        image.setPixel(0, 2, qRgb(0, 0, 0));
        image.setPixel(1, 1, qRgb(0, 0, 0));
        imageBytes = testsupport::encodedImage(image, "bmp");
        ASSERT_TRUE(testsupport::writeFile(path("a.bmp"), imageBytes));
    }

    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }

    QByteArray readFile(const char* name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QStringList entries() const {
        return QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir;
    QByteArray imageBytes;
};

} // namespace clitest
