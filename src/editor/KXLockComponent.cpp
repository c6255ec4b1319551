/*
 * Lays out and paints the lock row: a toggle that turns locked steps on or off, and a button that
 * resets them. Both sit on a panel with an inset plate and a thin vertical middle line. The toggle
 * writes straight to the sequencer, while the reset is wrapped in the action manager's start and
 * finish calls. Sequencer callbacks update the toggle without notifications.
 */
#include "editor/KXLockComponent.h"

#include <algorithm>

#include "editor/KXWidgetSetup.h"
#include "foundation/KXColours.h"
#include "foundation/KXParametersIDs.h"
#include "foundation/KXPixels.h"

namespace
{
constexpr float sideMarginPerHeight = 0.051f;
constexpr float topMarginPerHeight = 0.1379f;
constexpr float lockButtonPerWidth = 0.512f;
constexpr float plateInsetPerPanelHeight = 0.05f;
constexpr float plateCornerPercent = 18.0f;
} // namespace

KXLockComponent::KXLockComponent (KXManager& instanceManager) : manager (instanceManager)
{
    lockButton = KXWidgetSetup::makeIconButton (KXParametersIDs::lockStepsActive, "lock_on", "lock_off", true, 34);
    lockButton->onClick = [this] { manager.sequencer->setLockStepsActive (lockButton->getToggleState(), false); };
    addAndMakeVisible (*lockButton);

    resetButton = KXWidgetSetup::makeIconButton (KXParametersIDs::resetLockSteps, "reset_on", "reset_lock_off", false,
                                                 31, {-9, 0});
    resetButton->onClick = [this]
    {
        manager.actionManager.startAction();
        manager.sequencer->resetLockSteps();
        manager.actionManager.finishAction();
    };
    addAndMakeVisible (*resetButton);

    // The toggle takes the sequencer's state before the listener is added, so it starts in sync.
    lockStepsActiveChanged (manager.sequencer->lockStepsActive);
    manager.sequencer->listeners.add (this);
}

KXLockComponent::~KXLockComponent()
{
    manager.sequencer->listeners.remove (this);
}

void KXLockComponent::resized()
{
    const int marginX = KXWidgetSetup::trunc (sideMarginPerHeight, getHeight());
    const int marginY = KXWidgetSetup::trunc (topMarginPerHeight, getHeight());
    // The margins come from the height on both axes. The row's sizes never go below zero.
    juce::Rectangle<int> row{marginX, marginY, std::max (0, getWidth() - 2 * marginX),
                             std::max (0, getHeight() - 2 * marginY)};

    // The lock button takes a share of the width, capped by the row. The reset button takes the
    // rest.
    lockButton->setBounds (
        row.removeFromLeft (std::min (row.getWidth(), KXPixels::nearest (lockButtonPerWidth, getWidth()))));
    resetButton->setBounds (row);
}

void KXLockComponent::paint (juce::Graphics& g)
{
    const auto panel = KXWidgetSetup::paintPanel (g, *this, sideMarginPerHeight);

    const float inset = plateInsetPerPanelHeight * panel.getHeight();
    // The plate is inset equally on all sides and moved down a quarter pixel. Its size never goes
    // negative.
    const juce::Rectangle<float> plate{panel.getX() + inset, panel.getY() + inset + 0.25f,
                                       std::max (0.0f, panel.getWidth() - 2.0f * inset),
                                       std::max (0.0f, panel.getHeight() - 2.0f * inset)};
    KXWidgetSetup::paintPlate (g, shadow, plate, plateCornerPercent, KXColours::buttonInactive,
                               KXColours::buttonInactive);

    g.setColour (KXColours::lockMiddleLine);
    // The line is one pixel wide, centred horizontally, and covers the panel's height from one
    // quarter to three quarters.
    g.fillRect (juce::Rectangle<float> (panel.getX() + (panel.getWidth() - 1.0f) / 2.0f,
                                        panel.getY() + panel.getHeight() / 4.0f, 1.0f, panel.getHeight() / 2.0f));
}

void KXLockComponent::lockStepsActiveChanged (bool active)
{
    // No notification is sent, so onClick does not run and the state is not sent back to the
    // sequencer.
    lockButton->setToggleState (active, juce::dontSendNotification);
}
