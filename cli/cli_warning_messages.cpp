#include "cli_warning_messages.h"

#include "change.h"
#include "cli_message_parts.h"
#include "cli_messages.h"

#include <QStringList>

#include <string>

namespace trimconv {

namespace {

using message_parts::describe;
using message_parts::fromStd;
using message_parts::number;

} // namespace

QString warningText(const LabelRefused& warning) {
    const LabelCheck& check = warning.check;
    QString reason;
    switch (check.fault) {
    case LabelFault::None:
        return QString();
    case LabelFault::Empty:
        reason = QStringLiteral("it is empty");
        break;
    case LabelFault::LeadingDigit:
        reason = QStringLiteral("it starts with a digit");
        break;
    case LabelFault::Space:
        reason = QStringLiteral("it holds a space at byte %1").arg(number(static_cast<std::int64_t>(check.offset) + 1));
        break;
    case LabelFault::OtherCharacter:
        reason = QStringLiteral("it holds '%1' at byte %2")
                     .arg(fromStd(check.character), number(static_cast<std::int64_t>(check.offset) + 1));
        break;
    }
    QStringList names;
    for (const std::string& name : check.names) {
        names << QStringLiteral("'%1'").arg(shownName(fromStd(name)));
    }
    return QStringLiteral("warning: %1: an assembler will refuse the label%2 %3: %4 (labels take ASCII letters, "
                          "digits, _ . $ and ?, and do not start with a digit); written as given")
        .arg(describe(warning.job), names.size() > 1 ? QStringLiteral("s") : QString(),
             names.join(QStringLiteral(", ")), reason);
}

QString warningText(const HeaderWraps& warning) {
    return QStringLiteral("warning: %1: the box is %2 x %3 pixels, but the Ruputer header holds width - 1 and "
                          "height - 1 in two hexadecimal digits: it says %4,%5")
        .arg(describe(warning.job), number(warning.width), number(warning.height),
             fromStd(BinHex(static_cast<std::int32_t>(warning.width - 1), 0)),
             fromStd(BinHex(static_cast<std::int32_t>(warning.height - 1), 0)));
}

QString warningText(const FramesLeaveCells& warning) {
    QStringList left;
    if (warning.leftRight > 0) {
        left << QStringLiteral("%1 %2 at the right")
                    .arg(number(warning.leftRight),
                         warning.leftRight == 1 ? QStringLiteral("pixel column") : QStringLiteral("pixel columns"));
    }
    if (warning.leftBelow > 0) {
        left << QStringLiteral("%1 %2 at the bottom")
                    .arg(number(warning.leftBelow),
                         warning.leftBelow == 1 ? QStringLiteral("pixel row") : QStringLiteral("pixel rows"));
    }
    return QStringLiteral("warning: %1: frames of %2 x %3 do not fill the %4 x %5 box; left over: %6")
        .arg(describe(warning.job), number(warning.frameWidth), number(warning.frameHeight), number(warning.boxWidth),
             number(warning.boxHeight), left.join(QStringLiteral(" and ")));
}

} // namespace trimconv
