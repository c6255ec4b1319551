#pragma once

#include <dlfcn.h>

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace KXTest
{
/** Whether the program runs on a display, so that real windows and menus can be opened. The
    test programs that need one are started on a virtual display by CTest.

    Outside a standalone program JUCE leaves X's error handling to the host, and Xlib's own
    handler ends the process at the first error: without a window manager, opening a window
    already sends one request naming a window-manager atom that does not exist. The first call
    therefore ignores X errors, as hosts and JUCE's standalone programs do. */
inline bool hasDisplay()
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return false;

    [[maybe_unused]] static const bool errorsIgnored = [] {
        using ErrorHandler = int (*) (void*, void*);
        using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

        // JUCE has loaded the library already; this only finds it.
        if (auto* x11 = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_NOLOAD))
            if (auto* set = reinterpret_cast<SetErrorHandler> (::dlsym (x11, "XSetErrorHandler")))
                return (set ([] (void*, void*) { return 0; }), true);

        return false;
    }();

    return true;
}
} // namespace KXTest

/** Ends the current test as skipped when there is no display to open windows on. */
#define KX_SKIP_WITHOUT_DISPLAY()                                                                                      \
    if (! KXTest::hasDisplay())                                                                                        \
    GTEST_SKIP() << "needs a display"
