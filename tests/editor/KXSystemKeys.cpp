/*
 * Sends a key press and release to a window through the X server, using five Xlib functions looked
 * up at run time in a libX11 that is already loaded rather than linked in. The Xlib struct is
 * built once, on the first call, and its pointers stay null unless the library is present.
 * sendSystemKeyStroke opens its own display connection and fills one key event. It sends that
 * event twice, first as a press and then as a release, then waits for the server with XSync and
 * closes the connection.
 */
#include "editor/KXSystemKeys.h"

#include <cstdint>
#include <initializer_list>

#include <dlfcn.h>

#include <X11/Xlib.h>

namespace
{
/** The few Xlib calls needed, found in the library the framework has loaded already. */
struct Xlib
{
    Xlib()
    {
        // RTLD_NOLOAD only returns a handle if the library is already in the process; otherwise
        // nothing is loaded, every pointer stays null and complete() is false.
        if (auto* library = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
        {
            open = reinterpret_cast<decltype (open)> (::dlsym (library, "XOpenDisplay"));
            close = reinterpret_cast<decltype (close)> (::dlsym (library, "XCloseDisplay"));
            keycode = reinterpret_cast<decltype (keycode)> (::dlsym (library, "XKeysymToKeycode"));
            send = reinterpret_cast<decltype (send)> (::dlsym (library, "XSendEvent"));
            sync = reinterpret_cast<decltype (sync)> (::dlsym (library, "XSync"));
        }
    }

    bool complete() const { return open && close && keycode && send && sync; }

    Display* (*open) (const char*) = nullptr;
    int (*close) (Display*) = nullptr;
    KeyCode (*keycode) (Display*, KeySym) = nullptr;
    Status (*send) (Display*, Window, int, long, XEvent*) = nullptr;
    int (*sync) (Display*, int) = nullptr;
};
} // namespace

bool KXTest::sendSystemKeyStroke (void* nativeWindow, unsigned long keySymbol)
{
    // Built once on the first call, so a libX11 loaded after that first call is never looked up
    // again.
    static const Xlib xlib;

    if (!xlib.complete() || nativeWindow == nullptr)
        return false;

    // A connection of its own, so that the events arrive as from any other client.
    auto* display = xlib.open (nullptr);

    if (display == nullptr)
        return false;

    // The pointer's value is the X window id itself, not an address to dereference.
    const auto window = static_cast<Window> (reinterpret_cast<std::uintptr_t> (nativeWindow));
    XEvent event{};
    auto& key = event.xkey;
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow (display);
    key.subwindow = 0;
    key.time = CurrentTime;
    key.same_screen = 1;
    // XKeysymToKeycode gives 0 when no key of the current mapping produces the symbol; then sent
    // starts false and nothing is sent.
    key.keycode = xlib.keycode (display, static_cast<KeySym> (keySymbol));

    bool sent = key.keycode != 0;

    // The same event is reused, so only its type differs between the press and the release.
    for (const int type : {KeyPress, KeyRelease})
    {
        key.type = type;
        // The && short-circuits, so the release is not sent once the press has failed, and the
        // result is true only if both sends returned nonzero.
        sent = sent && xlib.send (display, window, 1, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event) != 0;
    }

    // Waits until the server has handled both sends before the connection is closed.
    xlib.sync (display, 0);
    xlib.close (display);
    return sent;
}
