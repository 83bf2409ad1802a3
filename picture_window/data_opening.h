#pragma once

#include "form1_services.h"

#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>

class QWidget;

namespace trimconv {

// A block of assembler data read back as a picture, with what converts it again the same way.
struct OpenedData {
    QImage picture;
    QString label;
    std::int16_t ColorMode = 0;
};

// Reads assembler data the conversion writes and, when it holds several blocks, asks which to
// take. A file that does not read gets a warning over `window` (titled `caption`). Nothing when it
// did not read or the user cancelled.
[[nodiscard]] std::optional<OpenedData> openDataFile(QWidget* window, const QString& caption, const QString& path,
                                                     const Form1Services::LabelChooser& chooseLabel);

} // namespace trimconv
