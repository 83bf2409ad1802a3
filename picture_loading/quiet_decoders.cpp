/*
 * Installs one Qt message handler for as long as any QuietDecoders object lives, counted under a
 * mutex. Each object points its thread's list at its own warnings. That thread's warnings are
 * collected rather than printed. Critical and fatal messages, and anything said on other threads,
 * go on to the handler that was installed before.
 */
#include "quiet_decoders.h"

#include <QLatin1String>

#include <algorithm>
#include <mutex>

namespace trimconv::loading {

namespace {

std::mutex& mutex() {
    static std::mutex m;
    return m;
}

int& users() {
    static int n = 0;
    return n;
}

QtMessageHandler& outer() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

QStringList*& current() {
    thread_local QStringList* list = nullptr;
    return list;
}

void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (QStringList* list = current(); list != nullptr && type != QtCriticalMsg && type != QtFatalMsg) {
        list->append(message);
        return;
    }
    if (const QtMessageHandler handler = outer(); handler != nullptr) {
        handler(type, context, message);
    }
}

} // namespace

QuietDecoders::QuietDecoders() {
    const std::lock_guard<std::mutex> lock(mutex());
    if (users()++ == 0) {
        // Only the first live user installs the handler, keeping the one it replaced to restore
        // when the count returns to zero.
        outer() = qInstallMessageHandler(&handle);
    }
    current() = &warnings_;
}

QuietDecoders::~QuietDecoders() {
    current() = nullptr;
    const std::lock_guard<std::mutex> lock(mutex());
    if (--users() == 0) {
        qInstallMessageHandler(outer());
    }
}

bool QuietDecoders::said(const char* phrase) const {
    return std::any_of(warnings_.cbegin(), warnings_.cend(),
                       [phrase](const QString& w) { return w.contains(QLatin1String(phrase)); });
}

} // namespace trimconv::loading
