#include "data_opening.h"

#include "data_decoder.h"
#include "data_messages.h"
#include "device_picture.h"
#include "warning_box.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <string_view>
#include <vector>

namespace trimconv {

namespace {

// The mask block of `block`: labelled NAME_mask, one plane, of its target and size.
const DataBlock* maskBlockOf(const DecodedData& data, const DataBlock& block) {
    const std::string label = maskLabel(block.label);
    for (const DataBlock& candidate : data.blocks) {
        if (candidate.label == label) {
            const bool fits = candidate.Target == block.Target && candidate.ColorMode == 0 &&
                              candidate.image.width == block.image.width &&
                              candidate.image.height == block.image.height;
            return fits ? &candidate : nullptr;
        }
    }
    return nullptr;
}

} // namespace

std::optional<OpenedData> openDataFile(QWidget* window, const QString& caption, const QString& path,
                                       const Form1Services::LabelChooser& chooseLabel, MaskPolarity polarity) {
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
    // A mask block goes with its sprite: it is not offered as a picture of its own.
    std::vector<const DataBlock*> pictures;
    for (const DataBlock& block : data.blocks) {
        const bool isMask =
            std::any_of(data.blocks.begin(), data.blocks.end(), [&data, &block](const DataBlock& other) {
                return &other != &block && maskLabel(other.label) == block.label && maskBlockOf(data, other) == &block;
            });
        if (!isMask) {
            pictures.push_back(&block);
        }
    }
    int chosen = 0;
    if (pictures.size() > 1) {
        QStringList labels;
        for (const DataBlock* block : pictures) {
            labels << QStringLiteral("%1（%2 行目）").arg(QString::fromStdString(block->label)).arg(block->firstLine);
        }
        chosen = chooseLabel ? chooseLabel(window, labels) : -1;
        if (chosen < 0 || chosen >= labels.size()) {
            return std::nullopt;
        }
    }
    const DataBlock& block = *pictures[static_cast<std::size_t>(chosen)];
    OpenedData opened;
    opened.picture = levelsPicture(block.image);
    opened.label = QString::fromStdString(block.label);
    opened.ColorMode = block.ColorMode;
    if (opened.picture.isNull()) {
        return refuse(QStringLiteral("データの絵が大きすぎて開けませんでした：\n%1").arg(shownPath));
    }
    if (const DataBlock* mask = maskBlockOf(data, block)) {
        opened.mask = polarity == MaskPolarity::None ? MaskPolarity::Opaque : polarity;
        // In "MMP" a set bit reads back as level 3; the sprite covers the cell where the bit says so.
        LevelImage covered = mask->image;
        for (std::uint8_t& level : covered.levels) {
            level = (level == 3) == (opened.mask == MaskPolarity::Opaque) ? 1 : 0;
        }
        opened.alpha = levelsPicture(block.image, covered);
        // Shown over white where the sprite leaves the cell, as a transparent picture is.
        QImage overWhite(opened.alpha.size(), QImage::Format_RGB32);
        overWhite.fill(Qt::white);
        QPainter(&overWhite).drawImage(0, 0, opened.alpha);
        opened.picture = overWhite;
    }
    return opened;
}

} // namespace trimconv
