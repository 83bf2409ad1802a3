// A clipboard manager that only answers: it owns CLIPBOARD_MANAGER, as desktop clipboard managers
// do, and answers a program's SAVE_TARGETS request after a set delay, or never. It stands in for
// the time a real manager takes to copy a leaving program's clipboard.
//
//   clipboard_manager_stub DELAY_MS   (a negative delay: never answer)
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DELAY_MS\n", argv[0]);
        return 2;
    }
    const long delay = std::strtol(argv[1], nullptr, 10);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "%s: cannot open the display\n", argv[0]);
        return 1;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
    const Atom saveTargets = XInternAtom(display, "SAVE_TARGETS", False);
    XSetSelectionOwner(display, manager, window, CurrentTime);
    XSync(display, False);
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type != SelectionRequest || event.xselectionrequest.target != saveTargets || delay < 0) {
            continue;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        const XSelectionRequestEvent& request = event.xselectionrequest;
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.property = request.property;
        reply.xselection.time = request.time;
        XSendEvent(display, request.requestor, False, 0, &reply);
        XFlush(display);
    }
}
