// What the end-to-end test of the standalone program does to the X display besides clicking
// (which xdotool does with real input events):
//
//     vellip_xwindow screenshot FILE.png     the whole screen as a PNG
//     vellip_xwindow close WINDOW-ID         asks a window to close, as a window manager's close
//                                            button does (WM_DELETE_WINDOW); xdotool's
//                                            windowclose destroys the window instead
//     vellip_xwindow atoms -                 creates the window-manager protocol atoms, as a
//                                            desktop's window manager has done before any program
//                                            starts: the framework only looks them up, and on a
//                                            bare server its windows would accept no close request
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "KXPngFile.h"

namespace
{
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

/** The position of the lowest set bit of a colour mask and the mask's width. */
struct Channel
{
    explicit Channel (unsigned long m) : mask (m)
    {
        while (mask != 0 && (mask & (1ul << shift)) == 0)
            ++shift;

        while (((mask >> shift) & (1ul << bits)) != 0)
            ++bits;
    }

    juce::uint8 of (unsigned long pixel) const
    {
        const auto value = (pixel & mask) >> shift;
        return bits >= 8 ? static_cast<juce::uint8> (value >> (bits - 8))
                         : static_cast<juce::uint8> (value * 255 / ((1ul << bits) - 1));
    }

    unsigned long mask;
    int shift = 0;
    int bits = 0;
};

int screenshot (Display* display, const char* path)
{
    const auto root = DefaultRootWindow (display);
    XWindowAttributes attributes{};
    XGetWindowAttributes (display, root, &attributes);

    auto* ximage = XGetImage (display, root, 0, 0, static_cast<unsigned> (attributes.width),
                              static_cast<unsigned> (attributes.height), AllPlanes, ZPixmap);

    if (ximage == nullptr)
    {
        std::cerr << "no image of the screen\n";
        return 1;
    }

    const Channel red (ximage->red_mask), green (ximage->green_mask), blue (ximage->blue_mask);
    juce::Image image (juce::Image::RGB, attributes.width, attributes.height, false);

    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
        {
            const auto pixel = XGetPixel (ximage, x, y);
            image.setPixelAt (x, y, juce::Colour (red.of (pixel), green.of (pixel), blue.of (pixel)));
        }

    XDestroyImage (ximage);
    return writePngFile (image, juce::File (juce::File::getCurrentWorkingDirectory().getChildFile (path))) ? 0 : 1;
}

int createProtocolAtoms (Display* display)
{
    for (const auto* name : {"WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING"})
        if (XInternAtom (display, name, False) == None)
            return 1;

    XSync (display, False);
    return 0;
}

int askToClose (Display* display, const char* windowId)
{
    const auto window = static_cast<Window> (std::strtoul (windowId, nullptr, 0));

    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long> (XInternAtom (display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;

    if (XSendEvent (display, window, False, NoEventMask, &event) == 0)
    {
        std::cerr << "could not send the close request\n";
        return 1;
    }

    XSync (display, False);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: " << argv[0] << " screenshot FILE.png | close WINDOW-ID | atoms -\n";
        return 2;
    }

    const std::unique_ptr<Display, DisplayCloser> display (XOpenDisplay (nullptr));

    if (display == nullptr)
    {
        std::cerr << "no display\n";
        return 1;
    }

    const std::string command (argv[1]);

    if (command == "screenshot")
        return screenshot (display.get(), argv[2]);

    if (command == "close")
        return askToClose (display.get(), argv[2]);

    if (command == "atoms")
        return createProtocolAtoms (display.get());

    std::cerr << "unknown command " << command << "\n";
    return 2;
}
