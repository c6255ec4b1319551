/*
 * Builds the header row: the logo, the transport, the preset controller, undo and redo, and the
 * settings and info toggles. resized lays them out from the right edge leftward. The two toggles
 * ask the manager for their panel. The manager then calls extraPanelChanged, which sets both
 * toggles to match, so only one can stay on.
 */
#include "editor/KXHeaderPanel.h"

#include <algorithm>

#include "foundation/KXParametersIDs.h"
#include "foundation/KXPixels.h"
#include "gui_kit/KXToolTips.h"

namespace
{
constexpr int imageMarginPercent = 37;
constexpr int undoRedoImageMarginPercent = 41;
// Negative: the logo is drawn larger than its button, 1.96 times the button's height.
constexpr int logoImageMarginPercent = -48;

constexpr float rightMarginOfWidth = 0.01f;
constexpr float panelToggleOfWidth = 0.040999997f;
constexpr float gapBeforeTogglesOfWidth = 0.1089f;
constexpr float undoRedoOfWidth = 0.034f;
constexpr float gapBeforeUndoOfWidth = 0.012999999f;
constexpr float presetControllerOfWidth = 0.312f;
constexpr float gapBeforePresetsOfWidth = 0.0057729f;
constexpr float transportOfWidth = 0.13499999f;
constexpr float logoOfWidth = 0.155796f;
} // namespace

KXHeaderPanel::KXHeaderPanel (KXManager& instanceManager) : manager (instanceManager)
{
    // The panel lets clicks on its empty parts through; its children still get theirs.
    setInterceptsMouseClicks (false, true);

    addDrawableButton (settingsButton, "settings_on", "settings_off", KXParametersIDs::settings, true);
    settingsButton->onClick = [this] { showExtraPanel (*settingsButton, KXExtraPanel::settings); };

    addDrawableButton (infoButton, "info_on", "info_off", KXParametersIDs::info, true);
    infoButton->onClick = [this] { showExtraPanel (*infoButton, KXExtraPanel::info); };

    addDrawableButton (undoButton, "undo_on", "undo_off", KXParametersIDs::undo, false);
    undoButton->onClick = [this] { manager.actionManager.undo(); };

    addDrawableButton (redoButton, "redo_on", "redo_off", KXParametersIDs::redo, false);
    redoButton->onClick = [this] { manager.actionManager.redo(); };

    undoButton->imageMarginPercent = undoRedoImageMarginPercent;
    redoButton->imageMarginPercent = undoRedoImageMarginPercent;

    presetController = std::make_unique<KXPresetController> (manager);
    addAndMakeVisible (*presetController);

    transport = std::make_unique<KXTransportComponent> (manager);
    addAndMakeVisible (*transport);

    addDrawableButton (logoButton, "Vellip_Logo", "Vellip_Logo", KXParametersIDs::logo, false);
    logoButton->imageMarginPercent = logoImageMarginPercent;
    // triggerClick flips the info toggle and runs its onClick, so the logo opens or closes the
    // info panel exactly as the info button does.
    logoButton->onClick = [this] { infoButton->triggerClick(); };

    // The toggles are set to the manager's current panel before listening starts.
    extraPanelChanged (manager.extraPanel);
    manager.listeners.add (this);
}

KXHeaderPanel::~KXHeaderPanel()
{
    // Listening stops first, so no report reaches buttons that are being destroyed. The children
    // then go in the reverse order of their creation.
    manager.listeners.remove (this);

    transport.reset();
    presetController.reset();
    logoButton.reset();
    redoButton.reset();
    undoButton.reset();
    infoButton.reset();
    settingsButton.reset();
}

void KXHeaderPanel::addDrawableButton (std::unique_ptr<KXDrawableButton>& button, const juce::String& onImage,
                                       const juce::String& offImage, const juce::String& id, bool toggle)
{
    button = std::make_unique<KXDrawableButton>();
    // setImageNames takes the off image first.
    button->setImageNames (offImage, onImage, toggle);
    button->imageMarginPercent = imageMarginPercent;
    button->setComponentID (id);
    button->setTooltip (KXToolTips::textFor (id));
    // Only settings and info toggle; undo, redo and the logo stay plain buttons.
    button->setClickingTogglesState (toggle);
    addAndMakeVisible (*button);
}

void KXHeaderPanel::showExtraPanel (const juce::Button& toggle, KXExtraPanel panel)
{
    // The click has already flipped the toggle when onClick runs. Turning settings on while info
    // is open asks for settings, and the manager's report then turns info off.
    manager.setExtraPanel (toggle.getToggleState() ? panel : KXExtraPanel::none);
}

void KXHeaderPanel::paint (juce::Graphics&) {}

void KXHeaderPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    auto free = juce::Rectangle<int>{0, 0, w, h};
    // Each piece is a fraction of the whole width, capped at what is still free. With w = 1000 the
    // pieces come to roughly 10, 41, 41, 109, 34, 34, 13, 312, 6 and 135, leaving about 265 for
    // the logo.
    const auto takeRight = [&free, w] (float part)
    { return free.removeFromRight (std::min (free.getWidth(), KXPixels::nearest (part, w))); };

    takeRight (rightMarginOfWidth);
    infoButton->setBounds (takeRight (panelToggleOfWidth));
    settingsButton->setBounds (takeRight (panelToggleOfWidth));
    takeRight (gapBeforeTogglesOfWidth);
    redoButton->setBounds (takeRight (undoRedoOfWidth));
    undoButton->setBounds (takeRight (undoRedoOfWidth));
    takeRight (gapBeforeUndoOfWidth);
    presetController->setBounds (takeRight (presetControllerOfWidth));
    takeRight (gapBeforePresetsOfWidth);
    transport->setBounds (takeRight (transportOfWidth));

    // The logo sits at the left edge and is capped by the width still free, so it never overlaps
    // the transport.
    logoButton->setBounds (0, 0, std::min (free.getWidth(), KXPixels::nearest (logoOfWidth, w)), h);
}

void KXHeaderPanel::extraPanelChanged (KXExtraPanel panel)
{
    // dontSendNotification keeps the state the manager reports from being sent out again as a new
    // change.
    settingsButton->setToggleState (panel == KXExtraPanel::settings, juce::dontSendNotification);
    infoButton->setToggleState (panel == KXExtraPanel::info, juce::dontSendNotification);
}
