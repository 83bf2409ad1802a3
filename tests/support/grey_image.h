#pragma once
// A small greyscale picture written out row by row, so a test shows the pixels it starts from.

#include <QImage>

#include <initializer_list>

inline QImage greyImage(std::initializer_list<std::initializer_list<int>> rows) {
    const int height = static_cast<int>(rows.size());
    const int width = static_cast<int>(rows.begin()->size());
    QImage image(width, height, QImage::Format_Grayscale8);
    int y = 0;
    for (const auto& row : rows) {
        int x = 0;
        for (const int grey : row) {
            image.scanLine(y)[x++] = static_cast<uchar>(grey);
        }
        ++y;
    }
    return image;
}
