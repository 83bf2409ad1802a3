#include "depfile.h"

namespace trimconv {

namespace {

// A file name as a word of a Make rule. Backslashes before a space or tab are doubled, so the
// escape that follows still reads as one; '#' would start a comment, '$' a variable.
bool appendMakeWord(std::string& rule, const QString& name) {
    const std::string bytes = name.toStdString();
    std::size_t backslashes = 0;
    for (const char c : bytes) {
        if (c == '\n' || c == '\r') {
            return false;
        }
        if (c == ' ' || c == '\t') {
            rule.append(backslashes, '\\');
            rule += '\\';
        } else if (c == '#') {
            rule += '\\';
        } else if (c == '$') {
            rule += '$';
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
        rule += c;
    }
    return true;
}

} // namespace

std::string makeDependencyRule(const QString& target, const QStringList& prerequisites,
                               std::optional<DepfileName>& problem) {
    problem.reset();
    const auto unwritable = [&problem](const QString& name) {
        problem = DepfileName{name};
        return std::string();
    };
    std::string rule;
    if (!appendMakeWord(rule, target)) {
        return unwritable(target);
    }
    rule += ':';
    for (const QString& prerequisite : prerequisites) {
        rule += " \\\n ";
        if (!appendMakeWord(rule, prerequisite)) {
            return unwritable(prerequisite);
        }
    }
    rule += '\n';
    return rule;
}

} // namespace trimconv
