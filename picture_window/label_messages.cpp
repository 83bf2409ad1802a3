/*
 * Writes a warning for a label the assembler will not accept, based on a LabelCheck. visible turns
 * control characters into <U+XXXX> codes. labelWarningText picks a reason by fault and names the
 * first label. It then lists any other labels with the same fault and adds that the text is
 * written out as typed. No fault, an empty label, or no names at all gives an empty string.
 */
#include "label_messages.h"

#include <QCoreApplication>
#include <QStringList>

namespace trimconv {

namespace {

// A label may hold line breaks and other control characters; they are named, not shown.
QString visible(const std::string& text) {
    QString shown;
    for (const QChar c : QString::fromStdString(text)) {
        // Characters below 0x20 and DEL are shown as codes; for example a line break 0x0A becomes
        // "<U+000A>".
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) {
            shown += QStringLiteral("<U+%1>").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        } else {
            shown += c;
        }
    }
    return shown;
}

} // namespace

QString labelWarningText(const LabelCheck& check) {
    if (check.fault == LabelFault::None || check.fault == LabelFault::Empty || check.names.empty()) {
        return {};
    }
    const QString label = visible(check.names.front());
    QString reason;
    switch (check.fault) {
    case LabelFault::LeadingDigit:
        reason =
            QCoreApplication::translate("trimconv::LabelMessages", "ラベル名「%1」は数字で始まっています。").arg(label);
        break;
    case LabelFault::Space:
        reason =
            QCoreApplication::translate("trimconv::LabelMessages", "ラベル名「%1」に空白が入っています。").arg(label);
        break;
    // All other faults name both the label and the character that is not allowed.
    default:
        reason = QCoreApplication::translate("trimconv::LabelMessages", "ラベル名「%1」の「%2」はラベルに使えません。")
                     .arg(label, visible(check.character));
        break;
    }
    QStringList others;
    // The first name is already in the reason, so the list starts at the second.
    for (std::size_t i = 1; i < check.names.size(); ++i) {
        others << visible(check.names[i]);
    }
    // For example, two further names read "（A、B も同じです）"; with none, nothing is added.
    const QString alsoDefined =
        others.isEmpty() ? QString()
                         : QCoreApplication::translate("trimconv::LabelMessages", "（%1 も同じです）")
                               .arg(others.join(QCoreApplication::translate("trimconv::LabelMessages", "、")));
    return reason + alsoDefined +
           QCoreApplication::translate(
               "trimconv::LabelMessages",
               "アセンブラが受け付けません（使えるのは半角英数字と _ . $ ? で、数字で始まらない名前です）。"
               "テキストは入力どおりに書き出されます。");
}

} // namespace trimconv
