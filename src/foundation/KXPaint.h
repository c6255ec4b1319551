#pragma once

#include <algorithm>

#include <juce_graphics/juce_graphics.h>

#include "foundation/KXColours.h"
#include "gui_kit/KXDropShadow.h"

/** The two effects behind the look of buttons, switches, combo boxes and message boxes: a soft
    shadow around a rounded rectangle and a rounded face with a faint light rim along its top. */
struct KXPaint
{
    /** Paints the shadow of a rounded rectangle filling area, whose corner size is cornerPercent
        of the area's height. Only the rim shows: the middle of the area is left untouched, since
        the face drawn over it would hide the shadow there anyway. */
    static void realShadow (juce::Graphics& g, KXDropShadow& shadow, const juce::Rectangle<float>& area,
                            float cornerPercent);

    /** Fills the rounded face of a control in onColour or offColour, with a light band along its
        top edge. */
    template <typename ValueType>
    static void bevel (juce::Graphics& g, const juce::Rectangle<ValueType>& area, bool on, float cornerPercent,
                       juce::Colour onColour, juce::Colour offColour)
    {
        const auto face = area.toFloat();
        const float height = face.getHeight();
        const float cornerSize = cornerPercent * 0.01f * height;
        const auto colour = on ? onColour : offColour;

        const juce::Graphics::ScopedSaveState saved (g);

        juce::Path outline;
        outline.addRoundedRectangle (face, cornerSize);
        g.reduceClipRegion (outline);

        g.setColour (colour);
        g.fillRoundedRectangle (face, cornerSize);

        // The face drawn again one pixel lower covers the light fill except along the top edge.
        g.setColour (KXColours::whiteActiveText.withAlpha (rimAlpha));
        g.fillRoundedRectangle (face.withHeight (std::max (0.0f, height - rimDepth * height)), cornerSize);

        g.setColour (colour);
        g.fillRoundedRectangle (face.translated (0.17f, 1.0f), cornerSize);
    }

private:
    static constexpr juce::uint8 rimAlpha = 0x1A;
    static constexpr float rimDepth = 0.11f;
};
