// x11_close_window TITLE SECONDS: waits until a viewable top-level window
// whose title is exactly TITLE exists on $DISPLAY, then asks it to close the
// way a window manager does (a WM_DELETE_WINDOW client message). Exits 0 once
// the request is sent, 1 if no such window appeared in time. It prints the
// window's WM_CLASS class, which the desktop entry's StartupWMClass names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::string windowTitle(Display* display, Window window)
{
    const Atom netWmName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, netWmName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<const char*>(data), count);
        XFree(data);
        return title;
    }
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) {
        title = name;
        XFree(name);
    }
    return title;
}

// The viewable child of the root window with that title, or None.
Window findWindow(Display* display, const std::string& wanted)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = None;
    if (!XQueryTree(display, XDefaultRootWindow(display), &root, &parent, &children, &count))
        return None;
    for (unsigned int i = 0; i < count && found == None; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            windowTitle(display, children[i]) == wanted)
            found = children[i];
    }
    if (children)
        XFree(children);
    return found;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s TITLE SECONDS\n", argv[0]);
        return 2;
    }
    const std::string title = argv[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::atoi(argv[2]));

    Display* display = nullptr;
    while (!display && std::chrono::steady_clock::now() < deadline) {
        display = XOpenDisplay(nullptr);
        if (!display)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!display) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }

    Window window = None;
    while (window == None && std::chrono::steady_clock::now() < deadline) {
        window = findWindow(display, title);
        if (window == None)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (window == None) {
        std::fprintf(stderr, "no viewable window titled \"%s\"\n", title.c_str());
        XCloseDisplay(display);
        return 1;
    }
    XClassHint hint{};
    std::string windowClass;
    if (XGetClassHint(display, window, &hint)) {
        windowClass = hint.res_class ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    std::printf("found window 0x%lx titled \"%s\", class \"%s\"\n", window, title.c_str(), windowClass.c_str());

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
