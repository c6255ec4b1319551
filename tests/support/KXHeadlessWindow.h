#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace KXTest
{
/** A window peer that needs no display: it keeps its bounds and always has the focus. Key
    presses can be fed to it with handleKeyPress. It draws only when asked (paintScreen), and
    then only what the components asked to repaint, as a real window does. */
class HeadlessPeer final : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& window, int flags) : juce::ComponentPeer (window, flags) {}

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return false; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return true; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>& area) override { pendingRepaints.add (area); }
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {"Software Renderer"}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

    /** What the window shows: the first call paints it whole, every later one paints again only
        the areas asked for since, over what it showed before. */
    const juce::Image& paintScreen()
    {
        const auto area = bounds.withZeroOrigin();

        if (screen.getBounds() != area)
        {
            screen = juce::Image (juce::Image::ARGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()),
                                  true);
            pendingRepaints = area;
        }

        pendingRepaints.clipTo (area);

        if (!pendingRepaints.isEmpty())
        {
            juce::LowLevelGraphicsSoftwareRenderer context (screen);
            context.clipToRectangleList (pendingRepaints);
            handlePaint (context);
        }

        pendingRepaints.clear();
        return screen;
    }

private:
    juce::Rectangle<int> bounds;
    juce::RectangleList<int> pendingRepaints;
    juce::Image screen;
};

/** A top-level window for tests without a display: once shown, it and its visible children are
    showing, take the keyboard focus and receive key presses through its peer. */
class HeadlessWindow : public juce::Component
{
public:
    /** Puts the window on the desktop and makes it visible. */
    void show()
    {
        setVisible (true);
        addToDesktop (0);
    }

    /** The peer of a shown window, or null. */
    HeadlessPeer* getHeadlessPeer() const { return dynamic_cast<HeadlessPeer*> (getPeer()); }

    /** Delivers a key press to the component that has the focus, as a real window would. */
    bool pressKey (int keyCode)
    {
        auto* peer = getHeadlessPeer();
        return peer != nullptr && peer->handleKeyPress (juce::KeyPress (keyCode));
    }

protected:
    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }
};
} // namespace KXTest
