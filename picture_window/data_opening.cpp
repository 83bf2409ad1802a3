#include "data_opening.h"

#include "data_decoder.h"
#include "data_messages.h"
#include "device_picture.h"
#include "warning_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStringList>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace trimconv {

namespace {

// The blocks by label, the first of each label; a text may hold millions of small blocks, so
// each lookup is one step rather than a walk over the text.
using BlocksByLabel = std::unordered_map<std::string_view, const DataBlock*>;

BlocksByLabel blocksByLabel(const DecodedData& data) {
    BlocksByLabel byLabel;
    byLabel.reserve(data.blocks.size());
    for (const DataBlock& block : data.blocks) {
        byLabel.emplace(block.label, &block);
    }
    return byLabel;
}

// The mask block of `block`: labelled NAME_mask, one plane, of its target and size.
const DataBlock* maskBlockOf(const BlocksByLabel& byLabel, const DataBlock& block) {
    const auto found = byLabel.find(maskLabel(block.label));
    if (found == byLabel.end()) {
        return nullptr;
    }
    const DataBlock& candidate = *found->second;
    const bool fits = candidate.Target == block.Target && candidate.ColorMode == 0 &&
                      candidate.image.width == block.image.width && candidate.image.height == block.image.height;
    return fits ? &candidate : nullptr;
}

// Whether `block` is the mask block of another block of the text.
bool isMaskBlock(const BlocksByLabel& byLabel, const DataBlock& block) {
    constexpr std::string_view suffix = "_mask";
    const std::string_view label = block.label;
    if (label.size() < suffix.size() || label.substr(label.size() - suffix.size()) != suffix) {
        return false;
    }
    const auto owner = byLabel.find(label.substr(0, label.size() - suffix.size()));
    return owner != byLabel.end() && owner->second != &block && maskBlockOf(byLabel, *owner->second) == &block;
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
        return refuse(QCoreApplication::translate("trimconv::DataOpening", "データを開けませんでした：\n%1\n\n理由：%2")
                          .arg(shownPath, file.errorString()));
    }
    const QByteArray text = file.readAll();
    DecodedData data = decodeData(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    if (data.fault) {
        return refuse(QCoreApplication::translate("trimconv::DataOpening", "データを読めませんでした：\n%1\n\n%2")
                          .arg(shownPath, dataErrorMessage(*data.fault)));
    }
    // A mask block goes with its sprite: it is not offered as a picture of its own.
    const BlocksByLabel byLabel = blocksByLabel(data);
    std::vector<const DataBlock*> pictures;
    for (const DataBlock& block : data.blocks) {
        if (!isMaskBlock(byLabel, block)) {
            pictures.push_back(&block);
        }
    }
    int chosen = 0;
    if (pictures.size() > 1) {
        QStringList labels;
        for (const DataBlock* block : pictures) {
            labels << QCoreApplication::translate("trimconv::DataOpening", "%1（%2 行目）")
                          .arg(QString::fromStdString(block->label))
                          .arg(block->firstLine);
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
        return refuse(
            QCoreApplication::translate("trimconv::DataOpening", "データの絵が大きすぎて開けませんでした：\n%1")
                .arg(shownPath));
    }
    if (const DataBlock* mask = maskBlockOf(byLabel, block)) {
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
