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

/** A monitor of the given areas at scale 1, for ScopedDisplays. */
inline juce::Displays::Display fakeDisplay (juce::Rectangle<int> totalArea, juce::Rectangle<int> userArea, bool isMain)
{
    juce::Displays::Display display{};
    display.isMain = isMain;
    display.totalArea = totalArea;
    display.userArea = userArea;
    display.topLeftPhysical = totalArea.getTopLeft();
    display.scale = 1.0;
    display.dpi = 96.0;
    return display;
}

/** Puts the given monitors, or none, in place of the framework's own list while it lives, so
    that a window can be moved between monitors the machine does not have. The framework's
    lookups (which display holds a rectangle, which is the main one) then work on these. */
class ScopedDisplays
{
public:
    explicit ScopedDisplays (const juce::Array<juce::Displays::Display>& monitors) : saved (list())
    {
        list() = monitors;
    }

    ~ScopedDisplays() { list() = saved; }

private:
    // The framework hands its list out read-only; the object itself is not const.
    static juce::Array<juce::Displays::Display>& list()
    {
        return const_cast<juce::Displays&> (juce::Desktop::getInstance().getDisplays()).displays;
    }

    const juce::Array<juce::Displays::Display> saved;

    JUCE_DECLARE_NON_COPYABLE (ScopedDisplays)
};
} // namespace KXTest

/** Ends the current test as skipped when there is no display to open windows on. */
#define KX_SKIP_WITHOUT_DISPLAY()                                                                                      \
    if (! KXTest::hasDisplay())                                                                                        \
    GTEST_SKIP() << "needs a display"
