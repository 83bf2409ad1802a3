#pragma once
// Named temporary files a signal must not leave behind. Outputs are written into unnamed files
// where the system allows it; a name exists only for the moment before the rename that replaces
// the target, or throughout where unnamed files are not to be had.

#include <string>

namespace trimconv {

// Makes a write that can no longer reach its reader (SIGPIPE) or would pass the file size limit
// (SIGXFSZ) fail with EPIPE or EFBIG, to be reported as one line; and makes SIGTERM, SIGINT,
// SIGHUP, SIGQUIT and SIGXCPU remove every registered temporary file before they end the program
// as they would have.
void handleSignals();

// Registers `path` for removal on those signals. Returns a slot for forgetTemporary, or -1 when
// every slot is in use (then only the run itself removes the file).
[[nodiscard]] int registerTemporary(const std::string& path);

// The file at `slot` is gone or renamed into place: a signal leaves it alone from now on.
void forgetTemporary(int slot);

} // namespace trimconv
