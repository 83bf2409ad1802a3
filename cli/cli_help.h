#pragma once
// The help text, laid out as a manual page lays it out.

#include <QCommandLineOption>
#include <QString>

#include <vector>

namespace trimconv {

// The usage lines, the program's description, each option on its line with its text indented below
// (--help-all after --help, with `helpAllText`), and the arguments.
[[nodiscard]] QString helpText(const QString& description, const std::vector<const QCommandLineOption*>& options,
                               const QString& helpAllText, const QString& argument, const QString& argumentText);

} // namespace trimconv
