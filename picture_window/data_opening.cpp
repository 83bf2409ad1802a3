#include "data_opening.h"

#include "block_labels.h"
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
    return maskFit(block, candidate) == MaskFit::Fits ? &candidate : nullptr;
}

// Whether `block` is the mask block of another block of the text.
bool isMaskBlock(const BlocksByLabel& byLabel, const DataBlock& block) {
    const std::optional<std::string_view> ownerLabel = maskOwnerLabel(block.label);
    if (!ownerLabel) {
        return false;
    }
    const auto owner = byLabel.find(*ownerLabel);
    return owner != byLabel.end() && owner->second != &block && maskBlockOf(byLabel, *owner->second) == &block;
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
        if (const std::optional<FrameOfLabel> frame = readFrameLabel(block->label)) {
            std::vector<const DataBlock*>& frames = byName[frame->name];
            if (frames.empty()) {
                names.push_back(frame->name);
            }
            const auto k = static_cast<std::size_t>(frame->k);
            if (frames.size() <= k) {
                frames.resize(k + 1, nullptr);
            }
            // The first block of a label is the one opened alone too.
            if (frames[k] == nullptr) {
                frames[k] = block;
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
        opened.alpha = levelsPicture(block.image, coveredByMask(*mask, opened.mask));
        // Shown over white where the sprite leaves the cell, as a transparent picture is.
        QImage overWhite(opened.alpha.size(), QImage::Format_RGB32);
        overWhite.fill(Qt::white);
        QPainter(&overWhite).drawImage(0, 0, opened.alpha);
        opened.picture = overWhite;
    }
    return opened;
}

// The polarity the masks of `blocks` were written in, read from their data; nothing when none of
// them has a mask block.
std::optional<MaskPolarityReading> maskPolarityOf(const BlocksByLabel& byLabel,
                                                  const std::vector<const DataBlock*>& blocks, MaskPolarity asked) {
    MaskPolarityClues clues;
    bool any = false;
    for (const DataBlock* block : blocks) {
        if (const DataBlock* mask = maskBlockOf(byLabel, *block)) {
            clues.add(block->image, mask->image);
            any = true;
        }
    }
    return any ? std::optional<MaskPolarityReading>(clues.reading(asked)) : std::nullopt;
}

// What the window says when the mask is read in a polarity other than the one set, or hides drawn
// cells either way; empty when the polarity set fits.
QString maskPolarityNote(const MaskPolarityReading& reading) {
    const bool opaque = reading.polarity == MaskPolarity::Opaque;
    switch (reading.found) {
    case MaskPolarityReading::Found::Asked:
        break;
    case MaskPolarityReading::Found::Other:
        return opaque
                   ? QCoreApplication::translate(
                         "trimconv::DataOpening",
                         "このデータのマスクは「不透明を 1」で書かれています（「透明を 1」"
                         "で読むと隠れる描いたセル：%1 個）。マスクを「不透明を 1」にしました。")
                         .arg(reading.hiddenIfTransparent)
                   : QCoreApplication::translate("trimconv::DataOpening",
                                                 "このデータのマスクは「透明を 1」で書かれています（「不透明を 1」"
                                                 "で読むと隠れる描いたセル：%1 個）。マスクを「透明を 1」にしました。")
                         .arg(reading.hiddenIfOpaque);
    case MaskPolarityReading::Found::Neither:
        // Two sentences: what each polarity hides, then which was kept.
        return QCoreApplication::translate("trimconv::DataOpening",
                                           "このデータのマスクはどちらで読んでも描いたセルが隠れます"
                                           "（「不透明を 1」で %1 個、「透明を 1」で %2 個）。")
                   .arg(reading.hiddenIfOpaque)
                   .arg(reading.hiddenIfTransparent) +
               (opaque ? QCoreApplication::translate("trimconv::DataOpening", "「不透明を 1」で読みました。")
                       : QCoreApplication::translate("trimconv::DataOpening", "「透明を 1」で読みました。"));
    }
    return {};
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
    // The text does not say the mask's polarity, but its data does: read it so, and say so when it is
    // not the one set, so that no drawn cell vanishes unseen.
    const std::vector<const DataBlock*> chosenBlocks = chosen < pictures.size()
                                                           ? std::vector<const DataBlock*>{pictures[chosen]}
                                                           : animations[chosen - pictures.size()].frames;
    const std::optional<MaskPolarityReading> reading = maskPolarityOf(byLabel, chosenBlocks, polarity);
    const MaskPolarity readAs = reading ? reading->polarity : polarity;
    const OpenedData opened = chosen < pictures.size()
                                  ? openedBlock(byLabel, *pictures[chosen], readAs)
                                  : openedAnimation(byLabel, animations[chosen - pictures.size()], readAs);
    if (opened.picture.isNull()) {
        return refuse(
            QCoreApplication::translate("trimconv::DataOpening", "データの絵が大きすぎて開けませんでした：\n%1")
                .arg(shownPath));
    }
    if (const QString note = reading ? maskPolarityNote(*reading) : QString(); !note.isEmpty()) {
        showWarning(window, caption, QStringLiteral("maskPolarity"), note);
    }
    return opened;
}

} // namespace trimconv
