/*
 * Draws a plate with a drop shadow and the text "SHIFT", with two icon buttons over its left and
 * right halves. Each button's click calls one sequencer move between startAction and finishAction,
 * so every click forms its own undo step.
 */
#include "editor/KXShiftComponent.h"

#include <algorithm>

#include "editor/KXWidgetSetup.h"
#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXParametersIDs.h"
#include "foundation/KXPixels.h"

namespace
{
constexpr float plateMarginPerHeight = 0.12f;
constexpr float plateCornerPercent = 18.5f;
constexpr float textPerHeight = 0.22f;
constexpr int arrowMarginPercent = 40;
constexpr int arrowOffsetPercent = 13;
} // namespace

KXShiftComponent::KXShiftComponent (KXManager& instanceManager) : manager (instanceManager)
{
    // The component lets clicks through itself, but its two buttons still receive them.
    setInterceptsMouseClicks (false, true);

    // Turns a sequencer member function into a click handler that wraps the call in one action.
    const auto inOneStep = [this] (void (KXSequencer::*move)())
    {
        return [this, move]
        {
            manager.actionManager.startAction();
            (manager.sequencer.get()->*move)();
            manager.actionManager.finishAction();
        };
    };

    rightButton =
        KXWidgetSetup::makeIconButton (KXParametersIDs::moveSequenceToRight, "pointer_right_on", "pointer_right_off",
                                       false, arrowMarginPercent, {arrowOffsetPercent, 0});
    rightButton->onClick = inOneStep (&KXSequencer::setMoveSequenceToRight);
    addAndMakeVisible (*rightButton);

    leftButton =
        KXWidgetSetup::makeIconButton (KXParametersIDs::moveSequenceToLeft, "pointer_left_on", "pointer_left_off",
                                       false, arrowMarginPercent, {-arrowOffsetPercent, 0});
    leftButton->onClick = inOneStep (&KXSequencer::setMoveSequenceToLeft);
    addAndMakeVisible (*leftButton);
}

KXShiftComponent::~KXShiftComponent() = default;

void KXShiftComponent::resized()
{
    const int w = getWidth();
    const int half = KXPixels::nearest (0.5f, w);
    // The right button gets the right half, clamped to the width; the left button takes the rest,
    // but no more than a half.
    const int right = std::min (w, half);

    rightButton->setBounds (w - right, 0, right, getHeight());
    leftButton->setBounds (0, 0, std::min (w - right, half), getHeight());
}

void KXShiftComponent::paint (juce::Graphics& g)
{
    // The plate is inset by a margin proportional to the height, and its sides never go below
    // zero.
    const int margin = KXWidgetSetup::trunc (plateMarginPerHeight, getHeight());
    const juce::Rectangle<int> plate{margin, margin, std::max (0, getWidth() - 2 * margin),
                                     std::max (0, getHeight() - 2 * margin)};

    KXWidgetSetup::paintPlate (g, shadow, plate.toFloat(), plateCornerPercent, KXColours::comboBoxBackground,
                               KXColours::textButtonBackgroundInactive);

    g.setColour (KXColours::whiteActiveText);
    g.setFont (KXFonts::bold (textPerHeight * static_cast<float> (getHeight())));
    g.drawFittedText ("SHIFT", getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}
