#pragma once

#include <QString>

class QWidget;

namespace trimconv {

// A warning over `parent`, window-modal and not waited for: a drop or a menu command returns at
// once. `name` is the box's objectName, for tests and tools; `details` go behind a button.
void showWarning(QWidget* parent, const QString& caption, const QString& name, const QString& text,
                 const QString& details = QString());

} // namespace trimconv
