/*
 * Draws the dice button with a ring of level-meter bars around it and keeps the meters moving. A
 * timer started in the constructor reads the processor's left and right levels in dB every
 * refreshMs milliseconds, turns them into linear gains and repaints. paintButton draws count bars
 * from one upright rectangle, barBounds, rotated by barAngle and lit by barLevel, then the disc,
 * the shadow and the round face. Right-button presses and releases are kept from the Button base,
 * so a right-click never clicks it.
 */
#include "editor/KXDiceComponent.h"

#include <algorithm>
#include <cmath>

#include "editor/KXWidgetSetup.h"
#include "engine/KXProcessor.h"
#include "foundation/KXColours.h"
#include "foundation/KXPixels.h"
#include "gui_kit/KXRightClick.h"

namespace
{
// Every size below is a fraction of the component's width or height, so the drawing scales with
// the component.
constexpr float barWidthPerWidth = 0.008f;
constexpr float ringRadiusPerHalfHeight = 0.97f;
constexpr float barInnerEndPerHeight = 0.128f;
constexpr float discPerHeight = 0.693f;
constexpr float buttonPerHeight = 0.556f;
constexpr float rimPerHeight = 0.01f;
constexpr float shadowOffsetPerHeight = 0.04f;
constexpr float pressedBrightness = 0.1f;
constexpr float highlightHeightPerButton = 0.89f;
constexpr float faceDrop = 1.1f;
constexpr float silenceDecibels = -100.0f;
} // namespace

// The timer runs for the component's whole life and is stopped in the destructor before the
// members it reads are gone.
KXDiceComponent::KXDiceComponent (KXManager& instanceManager) : juce::Button ({}), manager (instanceManager)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    startTimer (refreshMs);
}

KXDiceComponent::~KXDiceComponent()
{
    stopTimer();
}

void KXDiceComponent::mouseDown (const juce::MouseEvent& e)
{
    // When recordPress returns true the press never reaches the Button base, so the button does
    // not go down.
    if (KXRightClick::recordPress (*this, e, true))
        return;

    juce::Button::mouseDown (e);
}

void KXDiceComponent::mouseUp (const juce::MouseEvent& e)
{
    // The right button's release is withheld as well, or the base could count it as a click.
    if (e.mods.isRightButtonDown())
        return;

    juce::Button::mouseUp (e);
}

float KXDiceComponent::gainForDecibels (float decibels)
{
    // 0.05 is 1/20 for amplitude dB: -6 dB gives 10^-0.3, about 0.501, and 0 dB gives 1. At -100
    // dB or below the result is exactly 0.
    return decibels > silenceDecibels ? std::pow (10.0f, decibels * 0.05f) : 0.0f;
}

void KXDiceComponent::timerCallback()
{
    // A hidden dice neither reads the meters nor repaints, and its levels keep their last values.
    if (!isShowing())
        return;

    // Each level is one float the audio thread writes whole; a stale one only lasts a frame.
    const auto& meters = manager.processor->levelMeters;
    leftLevel = gainForDecibels (meters.getLeftLevel());
    rightLevel = gainForDecibels (meters.getRightLevel());
    repaint();
}

juce::Rectangle<float> KXDiceComponent::barBounds() const
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float centreY = h / 2.0f;
    // With h = 300 the radius is 145.5, so the bar's outer end sits at 150 - 145.5 = 4.5 and its
    // inner end at 38.4, a height of 33.9.
    const float radius = h > 0.0f ? ringRadiusPerHalfHeight * h / 2.0f : 0.0f;
    const float width = std::max (0.0f, barWidthPerWidth * w);
    const float outerEnd = centreY - radius;
    const float innerEnd = barInnerEndPerHeight * h;

    // If the inner end would lie above the outer end, the height clamps to 0 instead of going
    // negative.
    return {w / 2.0f - width / 2.0f, std::min (innerEnd, outerEnd), width, std::max (0.0f, innerEnd - outerEnd)};
}

float KXDiceComponent::barAngle (int index) const
{
    // With count = 170 each step is about 2.12 degrees, and bar 85 points straight down at 180
    // degrees.
    return static_cast<float> (index) * 360.0f / static_cast<float> (count);
}

float KXDiceComponent::barLevel (int index) const
{
    // Bars 0 to 84 show the left level and the rest the right. The clamp keeps gains above 0 dB
    // from lighting past the bar.
    return juce::jlimit (0.0f, 1.0f, index < count / 2 ? leftLevel : rightLevel);
}

void KXDiceComponent::paintButton (juce::Graphics& g, bool, bool down)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const juce::Point<float> centre{w / 2.0f, h / 2.0f};

    const auto bar = barBounds();
    const float innerEnd = bar.getY() + bar.getHeight();

    for (int i = 0; i < count; ++i)
    {
        // Restoring the state after each bar keeps the rotations from adding up.
        const juce::Graphics::ScopedSaveState saved (g);
        const auto rotation =
            juce::AffineTransform::rotation (juce::degreesToRadians (barAngle (i)), centre.x, centre.y);
        g.addTransform (rotation);

        // The ring shades from top to bottom by where each bar ends up on screen.
        const float shade = h > 0.0f ? bar.getCentre().transformedBy (rotation).y / h : 0.0f;
        g.setColour (KXColours::meterInactiveTop.interpolatedWith (KXColours::meterInactiveBottom, shade));
        g.fillRect (bar);

        const float lit = barLevel (i) * bar.getHeight();
        g.setColour (KXColours::meterActive);
        // The lit part grows from the inner end outward, so louder levels reach toward the ring's
        // outer edge.
        g.fillRect (juce::Rectangle<float> (bar.getX(), innerEnd - lit, bar.getWidth(), lit));
    }

    const float disc = discPerHeight * h;
    g.setGradientFill (juce::ColourGradient::vertical (KXColours::randomButtonBackgroundTop, centre.y - disc / 2.0f,
                                                       KXColours::randomButtonBackgroundBottom,
                                                       centre.y + disc / 2.0f));
    g.fillEllipse (juce::Rectangle<float> (disc, disc).withCentre (centre));

    const float size = buttonPerHeight * h;
    const float x0 = (w - size) / 2.0f;
    const float y0 = (h - size) / 2.0f;
    const float rim = rimPerHeight * h;

    shadow.offset = {0, KXPixels::nearest (shadowOffsetPerHeight, getHeight())};
    juce::Path shadowShape;
    // The shadow's circle is the face grown by rim on every side.
    const float shadowSize = std::max (0.0f, size + 2.0f * rim);
    shadowShape.addEllipse (x0 - rim, y0 - rim, shadowSize, shadowSize);
    shadow.drawForPath (g, shadowShape);

    juce::Path face;
    face.addEllipse (x0, y0, size, size);
    // The clip keeps the highlight and the lowered face below inside the face's circle.
    g.reduceClipRegion (face);

    // The framework reports the button down during an ignored right-click too.
    const bool pressed = down && !KXRightClick::wasIgnored (*this);
    // Pressing brightens both gradient ends by the same amount.
    const float brightness = pressed ? pressedBrightness : 0.0f;
    const auto top = KXColours::randomButtonTopGradient.brighter (brightness);
    const auto bottom = KXColours::randomButtonBottomGradient.brighter (brightness);

    g.setColour (top);
    g.fillEllipse (x0, y0, size, size);

    g.setColour (KXColours::whiteActiveText.withAlpha (static_cast<juce::uint8> (0x33)));
    g.fillRoundedRectangle (x0, y0, size, highlightHeightPerButton * size, size / 2.0f);

    g.setGradientFill (juce::ColourGradient::vertical (top, y0, bottom, y0 + size));
    // Drawn faceDrop pixels lower than the highlight, this fill covers it everywhere but a thin
    // band along the top edge, which stays as a light rim.
    g.fillRoundedRectangle (x0, y0 + faceDrop, size, size, size / 2.0f);
}
