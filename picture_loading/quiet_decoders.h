#pragma once

#include <QStringList>
#include <QtGlobal>

namespace trimconv::loading {

// Decoders complain about damaged data through Qt's warning channel (libpng warnings, rejected
// allocations). The caller gets one reason instead, so the command line prints a single line;
// the warnings of the thread that decodes are kept to tell a file cut short from a damaged one.
// Decoding may run on a worker thread while the user-interface thread logs: the handler stays
// installed while any decode runs and passes on what other threads say.
class QuietDecoders {
public:
    QuietDecoders();
    ~QuietDecoders();
    QuietDecoders(const QuietDecoders&) = delete;
    QuietDecoders& operator=(const QuietDecoders&) = delete;

    // Whether a warning of this thread's decode held `phrase`.
    [[nodiscard]] bool said(const char* phrase) const;

private:
    QStringList warnings_;
};

} // namespace trimconv::loading
