#include "window_settings.h"

#include <QFileInfo>
#include <QSettings>

namespace trimconv::WindowSettings {

namespace {

QSettings store() {
    const QString owner = QStringLiteral("trimconv");
    return QSettings(owner, owner);
}

const QString kImageFolderKey = QStringLiteral("main/imageFolder");
const QString kTargetKey = QStringLiteral("main/target");
const QString kColorModeKey = QStringLiteral("main/colorMode");
const QString kLabelNameKey = QStringLiteral("main/labelName");
const QString kImageFilterKey = QStringLiteral("main/imageFilter");
const QString kPreviewOpenKey = QStringLiteral("preview/open");
const QString kPreviewGeometryKey = QStringLiteral("preview/geometry");

std::int16_t rememberedOption(const QSettings& settings, const QString& key) {
    return settings.value(key, 0).toInt() == 1 ? 1 : 0;
}

} // namespace

RememberedChoices choices(const QString& defaultName) {
    const QSettings settings = store();
    RememberedChoices remembered;
    remembered.ColorMode = rememberedOption(settings, kColorModeKey);
    remembered.Target = rememberedOption(settings, kTargetKey);
    remembered.labelName = settings.value(kLabelNameKey, defaultName).toString();
    return remembered;
}

void rememberChoices(const RememberedChoices& choices) {
    QSettings settings = store();
    settings.setValue(kColorModeKey, static_cast<int>(choices.ColorMode));
    settings.setValue(kTargetKey, static_cast<int>(choices.Target));
    settings.setValue(kLabelNameKey, choices.labelName);
}

QString imageFolder() {
    const QString folder = store().value(kImageFolderKey).toString();
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberImageFolder(const QString& imagePath) {
    store().setValue(kImageFolderKey, QFileInfo(imagePath).absolutePath());
}

QString imageFilter() {
    return store().value(kImageFilterKey).toString();
}

void rememberImageFilter(const QString& filter) {
    store().setValue(kImageFilterKey, filter);
}

bool previewOpen() {
    return store().value(kPreviewOpenKey, false).toBool();
}

void rememberPreviewOpen(bool open) {
    store().setValue(kPreviewOpenKey, open);
}

QRect previewGeometry() {
    const QRect geometry = store().value(kPreviewGeometryKey).toRect();
    return geometry.isValid() ? geometry : QRect();
}

void rememberPreviewGeometry(const QRect& geometry) {
    store().setValue(kPreviewGeometryKey, geometry);
}

} // namespace trimconv::WindowSettings
