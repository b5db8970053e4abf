// Asks an X window to close, as a window manager's close box does: sends it
// WM_DELETE_WINDOW. Usage: x11_close WINDOW-ID
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    Display* Connection = argc == 2 ? XOpenDisplay(nullptr) : nullptr;
    if (!Connection) {
        std::fprintf(stderr, "usage: x11_close WINDOW-ID (with DISPLAY set)\n");
        return 2;
    }
    XEvent Event{};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = std::strtoul(argv[1], nullptr, 0);
    Event.xclient.message_type = XInternAtom(Connection, "WM_PROTOCOLS", False);
    Event.xclient.format = 32;
    Event.xclient.data.l[0] = long(XInternAtom(Connection, "WM_DELETE_WINDOW", False));
    Event.xclient.data.l[1] = CurrentTime;
    XSendEvent(Connection, Event.xclient.window, False, NoEventMask, &Event);
    XCloseDisplay(Connection);
    return 0;
}
