#include "data_opening.h"

#include "box_rule.h"
#include "data_decoder.h"
#include "data_messages.h"
#include "device_picture.h"
#include "warning_box.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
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

// NAME of a label NAME_k, with k; nothing for another label. k is written as frameLabel writes
// it: digits without a leading zero.
std::optional<std::pair<std::string_view, std::size_t>> frameOf(std::string_view label) {
    const std::size_t underscore = label.rfind('_');
    if (underscore == std::string_view::npos || underscore == 0 || underscore + 1 == label.size()) {
        return std::nullopt;
    }
    const std::string_view digits = label.substr(underscore + 1);
    if (digits.size() > 9 || (digits.size() > 1 && digits.front() == '0')) {
        return std::nullopt;
    }
    std::size_t k = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        k = k * 10 + static_cast<std::size_t>(digit - '0');
    }
    return std::pair{label.substr(0, underscore), k};
}

// Blocks NAME_0 … NAME_n (two or more) of one size, target and colour mode, in frame order.
struct Animation {
    std::string name;
    std::vector<const DataBlock*> frames;
};

std::vector<Animation> animationsOf(const std::vector<const DataBlock*>& pictures) {
    std::vector<Animation> found;
    std::unordered_map<std::string_view, std::vector<const DataBlock*>> byName;
    std::vector<std::string_view> names; // in the order they first appear
    for (const DataBlock* block : pictures) {
        if (const auto frame = frameOf(block->label)) {
            std::vector<const DataBlock*>& frames = byName[frame->first];
            if (frames.empty()) {
                names.push_back(frame->first);
            }
            if (frames.size() <= frame->second) {
                frames.resize(frame->second + 1, nullptr);
            }
            // The first block of a label is the one opened alone too.
            if (frames[frame->second] == nullptr) {
                frames[frame->second] = block;
            }
        }
    }
    for (const std::string_view name : names) {
        const std::vector<const DataBlock*>& frames = byName[name];
        const DataBlock* first = frames.front();
        const bool whole = frames.size() >= 2 && std::all_of(frames.begin(), frames.end(), [first](const DataBlock* b) {
                               return b != nullptr && first != nullptr && b->Target == first->Target &&
                                      b->ColorMode == first->ColorMode && b->image.width == first->image.width &&
                                      b->image.height == first->image.height;
                           });
        if (whole) {
            found.push_back({std::string(name), frames});
        }
    }
    return found;
}

// One block's picture with its mask, read in `polarity`, as openDataFile gives it.
OpenedData openedBlock(const BlocksByLabel& byLabel, const DataBlock& block, MaskPolarity polarity) {
    OpenedData opened;
    opened.picture = levelsPicture(block.image);
    opened.label = QString::fromStdString(block.label);
    opened.ColorMode = block.ColorMode;
    if (opened.picture.isNull()) {
        return opened;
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

// The frames laid out as a sheet, with the grid that gives them back; a null picture when the
// sheet is too large for an image.
OpenedData openedAnimation(const BlocksByLabel& byLabel, const Animation& animation, MaskPolarity polarity) {
    const DataBlock& first = *animation.frames.front();
    const int width = first.image.width;
    const int height = first.image.height;
    const auto count = static_cast<std::int64_t>(animation.frames.size());
    OpenedData opened;
    opened.label = QString::fromStdString(animation.name);
    opened.ColorMode = first.ColorMode;
    const auto [sheetWidth, sheetHeight] = sheetSize(count, width, height);
    if (sheetWidth > kMaxImageSide || sheetHeight > kMaxImageSide) {
        return opened;
    }
    QImage picture(static_cast<int>(sheetWidth), static_cast<int>(sheetHeight), QImage::Format_RGB32);
    QImage alpha(picture.size(), QImage::Format_ARGB32);
    if (picture.isNull() || alpha.isNull()) {
        return opened;
    }
    picture.fill(Qt::white);
    alpha.fill(QColor(255, 255, 255, 0));
    bool allMasked = true;
    QPainter onPicture(&picture);
    QPainter onAlpha(&alpha);
    onAlpha.setCompositionMode(QPainter::CompositionMode_Source);
    for (std::int64_t k = 0; k < count; ++k) {
        const OpenedData frame = openedBlock(byLabel, *animation.frames[static_cast<std::size_t>(k)], polarity);
        if (frame.picture.isNull()) {
            return opened;
        }
        const auto [left, top] = sheetOrigin(k, width, height);
        const QPoint at(static_cast<int>(left), static_cast<int>(top));
        onPicture.drawImage(at, frame.picture);
        allMasked = allMasked && !frame.alpha.isNull();
        if (!frame.alpha.isNull()) {
            onAlpha.drawImage(at, frame.alpha);
            opened.mask = frame.mask;
        }
    }
    onPicture.end();
    onAlpha.end();
    opened.picture = picture;
    if (allMasked) {
        opened.alpha = alpha;
    } else {
        opened.mask = MaskPolarity::None;
    }
    FrameGrid grid;
    grid.width = width;
    grid.height = height;
    grid.gapX = 1;
    grid.gapY = 1;
    grid.order = FrameOrder::Rows;
    grid.count = count;
    opened.frames = grid;
    return opened;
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
    const std::vector<Animation> animations = animationsOf(pictures);
    std::size_t chosen = 0;
    if (pictures.size() > 1) {
        QStringList labels;
        for (const DataBlock* block : pictures) {
            labels << QCoreApplication::translate("trimconv::DataOpening", "%1（%2 行目）")
                          .arg(QString::fromStdString(block->label))
                          .arg(block->firstLine);
        }
        for (const Animation& animation : animations) {
            const DataBlock& first = *animation.frames.front();
            labels << QCoreApplication::translate("trimconv::DataOpening", "%1（アニメーション、コマ %2 個、%3 × %4）")
                          .arg(QString::fromStdString(animation.name))
                          .arg(animation.frames.size())
                          .arg(first.image.width)
                          .arg(first.image.height);
        }
        const int answer = chooseLabel ? chooseLabel(window, labels) : -1;
        if (answer < 0 || answer >= labels.size()) {
            return std::nullopt;
        }
        chosen = static_cast<std::size_t>(answer);
    }
    const OpenedData opened = chosen < pictures.size()
                                  ? openedBlock(byLabel, *pictures[chosen], polarity)
                                  : openedAnimation(byLabel, animations[chosen - pictures.size()], polarity);
    if (opened.picture.isNull()) {
        return refuse(
            QCoreApplication::translate("trimconv::DataOpening", "データの絵が大きすぎて開けませんでした：\n%1")
                .arg(shownPath));
    }
    return opened;
}

} // namespace trimconv
