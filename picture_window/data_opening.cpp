#include "data_opening.h"

#include "data_decoder.h"
#include "data_messages.h"
#include "device_picture.h"
#include "warning_box.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <string_view>

namespace trimconv {

std::optional<OpenedData> openDataFile(QWidget* window, const QString& caption, const QString& path,
                                       const Form1Services::LabelChooser& chooseLabel) {
    const QString shownPath = QDir::toNativeSeparators(path);
    const auto refuse = [&](const QString& text) {
        showWarning(window, caption, QStringLiteral("dataError"), text);
        return std::nullopt;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return refuse(QStringLiteral("データを開けませんでした：\n%1\n\n理由：%2").arg(shownPath, file.errorString()));
    }
    const QByteArray text = file.readAll();
    DecodedData data = decodeData(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (data.fault) {
        return refuse(
            QStringLiteral("データを読めませんでした：\n%1\n\n%2").arg(shownPath, dataErrorMessage(*data.fault)));
    }
    int chosen = 0;
    if (data.blocks.size() > 1) {
        QStringList labels;
        for (const DataBlock& block : data.blocks) {
            labels << QStringLiteral("%1（%2 行目）").arg(QString::fromStdString(block.label)).arg(block.firstLine);
        }
        chosen = chooseLabel ? chooseLabel(window, labels) : -1;
        if (chosen < 0 || chosen >= labels.size()) {
            return std::nullopt;
        }
    }
    const DataBlock& block = data.blocks[static_cast<std::size_t>(chosen)];
    OpenedData opened{levelsPicture(block.image), QString::fromStdString(block.label), block.ColorMode};
    if (opened.picture.isNull()) {
        return refuse(QStringLiteral("データの絵が大きすぎて開けませんでした：\n%1").arg(shownPath));
    }
    return opened;
}

} // namespace trimconv
