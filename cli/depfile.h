#pragma once
// Make-style dependency files, as Make and Ninja read them.

#include "cli_failure.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace trimconv {

// A Make-style dependency rule: `target` depends on every prerequisite, one a line. Spaces, ':', '#'
// and '$' are escaped as Make and Ninja read them. A name that either cannot read (a line break, a
// control character, ; * ? | = " ' & ` ^ < >, a bracket pattern, a final ':' or backslash, a
// backslash before ':', '#' or '$') cannot be written: the result is then empty and `problem` names
// it.
[[nodiscard]] std::string makeDependencyRule(const QString& target, const QStringList& prerequisites,
                                             std::optional<DepfileName>& problem);

} // namespace trimconv
