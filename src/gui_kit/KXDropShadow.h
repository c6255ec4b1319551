#pragma once

#include <juce_graphics/juce_graphics.h>

/** A soft shadow of any path: the path is filled into a mask, blurred and painted in the shadow
    colour. A plain value, copied into every look-and-feel, popup and panel that draws one. */
struct KXDropShadow
{
    juce::Colour colour;        // its alpha sets how dark the shadow is
    int radius = 0;             // blur radius in pixels
    juce::Point<int> offset;    // shift of the shadow against the path

    /** Paints the blurred, shifted shape of the path in colour. Only the part that can reach the
        context's clip (plus the blur margin) is rendered; leaves the context's colour at colour. */
    void drawForPath (juce::Graphics& g, const juce::Path& path) const;
};
