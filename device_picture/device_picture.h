#pragma once

#include "change.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>

class QIODevice;

namespace trimconv {

// One pixel per cell in the greys the device shows: black, 85, 170, white. A null image when the
// levels are empty or too large for an image.
[[nodiscard]] QImage levelsPicture(const LevelImage& levels);

// The same with the sprite's outline: opaque where `covered` (coveredCells of the same box) is 1,
// fully transparent where the sprite leaves the cell to the screen. Format_ARGB32.
[[nodiscard]] QImage levelsPicture(const LevelImage& levels, const LevelImage& covered);

// The same picture made over the levels' own memory, each level turned into its grey where it
// stands: no second copy of a large picture. The image is valid while `levels` is unchanged; its
// levels are greys afterwards.
[[nodiscard]] QImage levelsPictureInPlace(LevelImage& levels);

// Encodes `picture` as an 8-bit greyscale PNG into `device`. Returns an empty string on success,
// otherwise the reason in English.
[[nodiscard]] QString writeGreyPngInto(const QImage& picture, QIODevice& device);

// `picture` as an 8-bit greyscale PNG file's bytes; empty when it cannot be encoded.
[[nodiscard]] QByteArray greyPng(const QImage& picture);

// Encodes the device's levels as an 8-bit grey + alpha PNG into `device`, one pixel per cell, row
// by row: the level's grey, with alpha 255 where `covered` holds 1 (the sprite covers the cell) and
// 0 where it holds 0 (it leaves the screen as it is). `covered` has the size of `levels`, as
// coveredCells gives it. Returns an empty string on success, otherwise the reason in English.
[[nodiscard]] QString writeGreyAlphaPngInto(const LevelImage& levels, const LevelImage& covered, QIODevice& device);

// The same PNG written a row at a time as the rows are made, so neither the levels nor the PNG's
// rows are ever held whole; not `masked`, an 8-bit greyscale PNG of the levels alone.
class LevelsPngRows {
public:
    // A picture of `width` x `height` cells, at least 1 each, into `device`.
    LevelsPngRows(std::int64_t width, std::int64_t height, bool masked, QIODevice& device);
    ~LevelsPngRows();
    LevelsPngRows(const LevelsPngRows&) = delete;
    LevelsPngRows& operator=(const LevelsPngRows&) = delete;

    // The next row from the top: a level (0..3) and, masked, 1 (covered) or 0 a cell, `width` of each.
    // Nothing more is written once a row failed.
    void addRow(const std::uint8_t* levels, const std::uint8_t* covered);
    // After the last row: the end of the PNG. Empty on success, otherwise the reason in English.
    [[nodiscard]] QString finish();

private:
    struct Writing;
    std::unique_ptr<Writing> writing_;
};

// Writes the rows of `rows` as that PNG; a picture that is not masked is covered everywhere.
[[nodiscard]] QString writeGreyAlphaPngInto(LevelRows& rows, QIODevice& device);

// Writes `picture` as an 8-bit greyscale PNG (grey and alpha for a masked picture), all or nothing: the file appears
// only once it is complete, and a failure leaves whatever was at `path` untouched. Returns an empty string on success,
// otherwise the reason in English for the caller to word for its user.
[[nodiscard]] QString writeGreyPng(const QImage& picture, const QString& path);

} // namespace trimconv
