/*
 * Builds a warning box owned by the parent that deletes itself on close, adds details only when
 * some are given, and opens it without waiting.
 */
#include "warning_box.h"

#include <QMessageBox>

namespace trimconv {

void showWarning(QWidget* parent, const QString& caption, const QString& name, const QString& text,
                 const QString& details) {
    auto* box = new QMessageBox(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(name);
    if (!details.isEmpty()) {
        box->setDetailedText(details);
    }
    box->open();
}

} // namespace trimconv
