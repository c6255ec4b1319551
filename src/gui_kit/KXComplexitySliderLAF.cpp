/*
 * Paints the complexity slider in layers: the labels first, then the two track pictures each
 * clipped to its side of the thumb, then the thumb's shadow, fill and outline. Track and thumb
 * sizes follow the height passed in, while text size and track inset follow the slider's own
 * height.
 */
#include "gui_kit/KXComplexitySliderLAF.h"

#include <algorithm>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXImages.h"
#include "foundation/KXPaint.h"

namespace
{
constexpr float trackHeightPerHeight = 0.3f;
constexpr float thumbPerTrackHeight = 0.8f;
constexpr float textHeightPerHeight = 0.235f;
constexpr float textShiftPerWidth = 0.002f;
constexpr float thumbOutlinePerThumb = 0.23f;

void drawTrackPart (juce::Graphics& g, const juce::Drawable& picture, juce::Rectangle<float> visible,
                    juce::Rectangle<float> track)
{
    // The saved state restores the clip after the picture, so the next part is not clipped by this
    // one.
    const juce::Graphics::ScopedSaveState saved (g);
    juce::Path clip;
    clip.addRectangle (visible);
    g.reduceClipRegion (clip);
    picture.drawWithin (g, track, juce::RectanglePlacement::centred | juce::RectanglePlacement::fillDestination, 1.0f);
}
} // namespace

KXComplexitySliderLAF::~KXComplexitySliderLAF() = default;

void KXComplexitySliderLAF::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                              float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const auto sw = (float) slider.getWidth();
    const auto sh = (float) slider.getHeight();
    const auto left = (float) x;
    const auto trackWidth = (float) width;

    // Example: a height of 40 gives a 12-pixel track centred at y + 20 and a 9.6-pixel thumb
    // centred on sliderPos. On a 40-pixel slider the 7.5 percent inset is 3, which leaves a
    // 6-pixel picture track.
    const float trackHeight = trackHeightPerHeight * (float) height;
    const float trackY = (float) y + (float) height / 2.0f - trackHeight / 2.0f;
    const float thumbSide = thumbPerTrackHeight * trackHeight;
    const juce::Rectangle<float> thumb (sliderPos - thumbSide / 2.0f, trackY + trackHeight / 2.0f - thumbSide / 2.0f,
                                        thumbSide, thumbSide);

    const float inset = trackInsetPercent * 0.01f * sh;
    const juce::Rectangle<float> pictureTrack (left, trackY + inset, trackWidth,
                                               std::max (trackHeight - 2.0f * inset, 0.0f));

    g.setColour (KXColours::whiteActiveText);
    g.setFont (KXFonts::bold (textHeightPerHeight * sh));

    if (slider.getName().isNotEmpty())
        g.drawText (slider.getName(), juce::Rectangle<float> (left - textShiftPerWidth * trackWidth, 0.0f, sw, sh),
                    juce::Justification::topLeft, false);

    // Example: a value of 0.42 shows "42%", right-aligned at the track's right end.
    g.drawText (juce::String (juce::roundToInt (slider.getValue() * 100.0)) + "%",
                juce::Rectangle<float> (left + trackWidth - sw + textShiftPerWidth * trackWidth, 0.0f, sw, sh),
                juce::Justification::topRight, false);

    auto* off = KXImages::get ("complexity_slider_background_off");
    auto* on = KXImages::get ("complexity_slider_background_on");

    // If either picture is missing, no track is drawn, but the text and the thumb still are.
    if (off != nullptr && on != nullptr)
    {
        // Both pictures fill the same whole track and are only clipped: the dark one from the
        // thumb centre rightwards, the lit one from the track's left edge to the thumb centre.
        drawTrackPart (g, *off, {sliderPos, pictureTrack.getY(), trackWidth, pictureTrack.getHeight()}, pictureTrack);
        drawTrackPart (g, *on,
                       {std::min (sliderPos, left), pictureTrack.getY(), std::max (sliderPos - left, 0.0f),
                        pictureTrack.getHeight()},
                       pictureTrack);
    }

    KXPaint::realShadow (g, shadow, thumb, 50.0f);

    g.setColour (KXColours::buttonActive);
    g.fillEllipse (thumb);
    g.setColour (KXColours::complexityThumbColour);
    g.drawEllipse (thumb, thumbOutlinePerThumb * thumbSide);
}
