// Command-line words from UTF-8 literals, for tables of cases.
#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>

inline QStringList words(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* word : list) {
        result << QString::fromUtf8(word);
    }
    return result;
}
