#include "depfile.h"

#include "byte_names.h"

#include <string_view>

namespace trimconv {

namespace {

// Characters Make or Ninja cannot read in a dependency file's name, escaped or not: Make takes ';'
// for a recipe and '=' for a variable, Ninja's depfile reader stops a name at the others.
bool unreadable(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F || std::string_view(";*?|=\"'&`^<>").find(c) != std::string_view::npos;
}

// A file name as a word of a Make rule. Spaces are escaped with a backslash (backslashes before one
// doubled, so the escape that follows still reads as one), ':' with a backslash, '#' would start a
// comment, '$' a variable. Returns the problem when Make or Ninja cannot read the name.
std::optional<DepfileName> appendMakeWord(std::string& rule, const QString& name) {
    const std::string bytes = bytesOfName(name).toStdString();
    const auto refuse = [&name](DepfileName::Problem problem, char c) {
        return DepfileName{name, problem, QChar(static_cast<char16_t>(static_cast<unsigned char>(c)))};
    };
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == '\r') {
            return refuse(DepfileName::Problem::LineBreak, c);
        }
        if (unreadable(c)) {
            return refuse(DepfileName::Problem::Character, c);
        }
        // A bracket with a closing one after it is a pattern to Make.
        if (c == '[' && bytes.find(']', i) != std::string::npos) {
            return refuse(DepfileName::Problem::Character, c);
        }
        if (c == '\\' && i + 1 < bytes.size() && std::string_view(":#$").find(bytes[i + 1]) != std::string_view::npos) {
            return refuse(DepfileName::Problem::BackslashBefore, bytes[i + 1]);
        }
    }
    if (!bytes.empty() && (bytes.back() == ':' || bytes.back() == '\\')) {
        return refuse(DepfileName::Problem::FinalCharacter, bytes.back());
    }
    std::size_t backslashes = 0;
    for (const char c : bytes) {
        if (c == ' ') {
            rule.append(backslashes, '\\');
            rule += '\\';
        } else if (c == '#' || c == ':') {
            rule += '\\';
        } else if (c == '$') {
            rule += '$';
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
        rule += c;
    }
    return std::nullopt;
}

} // namespace

std::string makeDependencyRule(const QString& target, const QStringList& prerequisites,
                               std::optional<DepfileName>& problem) {
    std::string rule;
    problem = appendMakeWord(rule, target);
    if (problem) {
        return std::string();
    }
    rule += ':';
    for (const QString& prerequisite : prerequisites) {
        rule += " \\\n ";
        problem = appendMakeWord(rule, prerequisite);
        if (problem) {
            return std::string();
        }
    }
    rule += '\n';
    return rule;
}

} // namespace trimconv
