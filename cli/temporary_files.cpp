#include "temporary_files.h"

#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>

#include <unistd.h>

namespace trimconv {

namespace {

// A run writes at most three files (text, dependency file, preview); room to spare.
constexpr int kSlots = 8;

// Written only outside the handler; the handler only reads them. A slot's path is complete before
// its flag is set, and its flag is clear before the path changes.
char paths[kSlots][PATH_MAX];
volatile std::sig_atomic_t used[kSlots];

constexpr int kRemovingSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGXCPU};

extern "C" void removeTemporariesAndEnd(int signal) {
    // Only async-signal-safe calls: unlink, signal, raise.
    for (int slot = 0; slot < kSlots; ++slot) {
        if (used[slot] != 0) {
            ::unlink(paths[slot]);
        }
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

} // namespace

void handleSignals() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    for (const int signal : kRemovingSignals) {
        struct sigaction action {};
        action.sa_handler = removeTemporariesAndEnd;
        sigemptyset(&action.sa_mask);
        // One handler at a time: a second signal waits until the first has removed the files.
        for (const int other : kRemovingSignals) {
            sigaddset(&action.sa_mask, other);
        }
        // A signal ignored when the program started (nohup, a background job's SIGINT) stays so.
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
}

int registerTemporary(const std::string& path) {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    for (int slot = 0; slot < kSlots; ++slot) {
        if (used[slot] == 0) {
            std::memcpy(paths[slot], path.c_str(), path.size() + 1);
            std::atomic_signal_fence(std::memory_order_seq_cst);
            used[slot] = 1;
            return slot;
        }
    }
    return -1;
}

void forgetTemporary(int slot) {
    if (slot >= 0 && slot < kSlots) {
        used[slot] = 0;
        std::atomic_signal_fence(std::memory_order_seq_cst);
    }
}

} // namespace trimconv
