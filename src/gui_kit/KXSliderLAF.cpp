/*
 * Paints the percent sliders only from the slider's own size, ignoring the bounds passed in. The
 * name and the percentage share one bold white font, and the track is clipped to its rounded
 * outline so the value fill keeps round ends.
 */
#include "gui_kit/KXSliderLAF.h"

#include <algorithm>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"

namespace
{
constexpr float textHeightPerHeight = 0.235f;
constexpr float textShiftPerWidth = 0.005f;
constexpr float trackMarginXPerWidth = 0.005f;
constexpr float trackMarginYPerHeight = 0.465f;
} // namespace

KXSliderLAF::~KXSliderLAF() = default;

void KXSliderLAF::drawLinearSlider (juce::Graphics& g, int, int, int, int, float sliderPos, float, float,
                                    juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto sw = (float) slider.getWidth();
    const auto sh = (float) slider.getHeight();

    g.setColour (KXColours::whiteActiveText);
    // At a slider height of 40 the text is 9.4 pixels high, and both texts sit 0.5% of the width
    // in from their edges.
    g.setFont (KXFonts::bold (textHeightPerHeight * sh));

    if (slider.getName().isNotEmpty())
        g.drawText (slider.getName(), juce::Rectangle<float> (textShiftPerWidth * sw, 0.0f, sw, sh),
                    juce::Justification::topLeft, false);

    if (showValue)
        g.drawText (juce::String (juce::roundToInt (slider.getValue() * 100.0)) + "%",
                    juce::Rectangle<float> (-textShiftPerWidth * sw, 0.0f, sw, sh), juce::Justification::topRight,
                    false);

    const float mx = trackMarginXPerWidth * sw;
    // At 200 by 40 the margins are 1 and 18.6, leaving a 198 by 2.8 track with 1.4-pixel round
    // ends.
    const float my = trackMarginYPerHeight * sh;
    const juce::Rectangle<float> track (mx, my, std::max (sw - 2.0f * mx, 0.0f), std::max (sh - 2.0f * my, 0.0f));
    const float corner = track.getHeight() / 2.0f;

    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path outline;
    outline.addRoundedRectangle (track, corner);
    g.reduceClipRegion (outline);
    g.setColour (KXColours::background);
    g.fillRoundedRectangle (track, corner);

    if (slider.getValue() > slider.getMinimum())
    {
        g.setColour (KXColours::sliderActive);
        g.fillRoundedRectangle (track.withWidth (std::min (track.getWidth(), sliderPos)), corner);
    }
}
