#pragma once

#include <cstdlib>
#include <iterator>

#include <dlfcn.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/KXTestHelpers.h"

namespace KXTest
{
/** The tests' own connection to the X display, through which they move the pointer and press its
    button as a user would: the display then reports the moves and clicks to the windows like
    any real input (the X test extension).

    It also creates the window-manager atoms: a bare X server (no window manager, as under
    xvfb-run) has none, and the framework names "WM_PROTOCOLS" on every new window after looking
    it up without creating it, so the server refuses the request and Xlib ends the program. The
    connection is made before the framework connects (see displayReady below) and stays open
    for the life of the program, since a server left without clients resets and forgets its
    atoms. */
class TestDisplay
{
public:
    static TestDisplay& get()
    {
        static TestDisplay instance;
        return instance;
    }

    bool canSendInput() const { return display != nullptr && fakeMotion != nullptr && fakeButton != nullptr; }

    /** Moves the pointer to a point of the screen. */
    void movePointer (juce::Point<int> screenPoint)
    {
        if (canSendInput())
        {
            fakeMotion (display, -1, screenPoint.x, screenPoint.y, 0);
            flush (display);
        }
    }

    /** Presses or releases the left button where the pointer is. */
    void setLeftButton (bool down)
    {
        if (canSendInput())
        {
            fakeButton (display, 1, down ? 1 : 0, 0);
            flush (display);
        }
    }

private:
    TestDisplay()
    {
        if (std::getenv ("DISPLAY") == nullptr)
            return;

        auto* xlib = ::dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        auto* xtest = ::dlopen ("libXtst.so.6", RTLD_LAZY | RTLD_LOCAL);

        if (xlib == nullptr)
            return;

        using OpenDisplay = void* (*) (const char*);
        using InternAtoms = int (*) (void*, char**, int, int, unsigned long*);
        const auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (xlib, "XOpenDisplay"));
        const auto internAtoms = reinterpret_cast<InternAtoms> (::dlsym (xlib, "XInternAtoms"));
        flush = reinterpret_cast<Flush> (::dlsym (xlib, "XFlush"));

        if (openDisplay == nullptr || internAtoms == nullptr || flush == nullptr)
            return;

        display = openDisplay (nullptr);

        if (display == nullptr)
            return;

        const char* names[]{"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_STATE", "WM_CHANGE_STATE"};
        unsigned long atoms[std::size (names)]{};
        internAtoms (display, const_cast<char**> (names), static_cast<int> (std::size (names)), 0, atoms);

        if (xtest != nullptr)
        {
            fakeMotion = reinterpret_cast<FakeMotion> (::dlsym (xtest, "XTestFakeMotionEvent"));
            fakeButton = reinterpret_cast<FakeButton> (::dlsym (xtest, "XTestFakeButtonEvent"));
        }
    }

    using Flush = int (*) (void*);
    using FakeMotion = int (*) (void*, int, int, int, unsigned long);
    using FakeButton = int (*) (void*, unsigned int, int, unsigned long);

    void* display = nullptr;
    Flush flush = nullptr;
    FakeMotion fakeMotion = nullptr;
    FakeButton fakeButton = nullptr;
};

inline const bool displayReady = TestDisplay::get().canSendInput();

/** True when there is a display to open windows on and to send input to (under xvfb-run in the
    test runs). */
inline bool hasDisplay()
{
    return TestDisplay::get().canSendInput() &&
           juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

/** A borderless window on the display, filled with a colour, holding one component over its
    whole area. The window is shown once it exists. */
class ScreenWindow : public juce::Component
{
public:
    ScreenWindow (juce::Component& contentToShow, juce::Rectangle<int> screenBounds,
                  juce::Colour background = juce::Colours::black)
        : content (contentToShow), colour (background)
    {
        setOpaque (true);
        addAndMakeVisible (content);
        setBounds (screenBounds);
        setVisible (true);
        addToDesktop (0);

        // The display paints a window once it is really there; until then the pointer's moves
        // would not reach it.
        pumpUntil ([this] { return painted; });
    }

    ~ScreenWindow() override
    {
        removeFromDesktop();
        removeChildComponent (&content);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (colour);
        painted = true;
    }

    void resized() override { content.setBounds (getLocalBounds()); }

private:
    juce::Component& content;
    juce::Colour colour;
    bool painted = false;
};

/** Moves the pointer over a point of a shown component and waits until the window has seen it:
    until the component that takes the mouse there is the one under the mouse. False if that
    never happens. */
inline bool moveMouseTo (juce::Component& component, juce::Point<int> localPoint)
{
    auto* window = component.getTopLevelComponent();
    const auto screenPoint = component.localPointToGlobal (localPoint);
    auto* target = window->getComponentAt (window->getLocalPoint (nullptr, screenPoint));

    if (target == nullptr)
        return false;

    // A window that the display has only just mapped can miss a move; the pointer then moves
    // again, by way of a neighbouring pixel, since a move to where it already is reports nothing.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();

    for (int attempt = 0; attempt < 10; ++attempt)
    {
        if (attempt > 0)
            TestDisplay::get().movePointer (screenPoint + juce::Point<int> (1, 1));

        TestDisplay::get().movePointer (screenPoint);

        if (pumpUntil ([mouse, target] { return mouse.getComponentUnderMouse() == target; }, 500))
            return true;
    }

    return false;
}

/** A left click at a point of a shown component, delivered by the display; returns once the
    window has handled the release. */
inline bool clickAt (juce::Component& component, juce::Point<int> localPoint)
{
    if (!moveMouseTo (component, localPoint))
        return false;

    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    TestDisplay::get().setLeftButton (true);

    if (!pumpUntil ([mouse] { return mouse.isDragging(); }))
        return false;

    TestDisplay::get().setLeftButton (false);
    const auto released = pumpUntil ([mouse] { return !mouse.isDragging(); });
    pumpMessages();
    return released;
}

/** A left click in the middle of a shown component. */
inline bool click (juce::Component& component)
{
    return clickAt (component, component.getLocalBounds().getCentre());
}
} // namespace KXTest
