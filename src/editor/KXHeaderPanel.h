#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/KXPresetController.h"
#include "editor/KXTransportComponent.h"
#include "gui_kit/KXDrawableButton.h"
#include "manager/KXManager.h"

/** The bar across the top of the window: the logo (which opens the info panel), the transport,
    the preset controller, undo and redo, and the toggles of the settings and info panels. The
    header itself takes no clicks; its children do. */
class KXHeaderPanel : public juce::Component, public KXManager::Listener
{
public:
    explicit KXHeaderPanel (KXManager& instanceManager);
    ~KXHeaderPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void extraPanelChanged (KXExtraPanel panel) override;

    KXManager& manager;

    std::unique_ptr<KXDrawableButton> settingsButton;
    std::unique_ptr<KXDrawableButton> infoButton;
    std::unique_ptr<KXDrawableButton> undoButton;
    std::unique_ptr<KXDrawableButton> redoButton;
    std::unique_ptr<KXDrawableButton> logoButton;
    std::unique_ptr<KXPresetController> presetController;
    std::unique_ptr<KXTransportComponent> transport;

private:
    void addDrawableButton (std::unique_ptr<KXDrawableButton>& button, const juce::String& onImage,
                            const juce::String& offImage, const juce::String& id, bool toggle);

    /** The extra panel a click on a toggle asks for: its own when it is now on, none when off. */
    void showExtraPanel (const juce::Button& toggle, KXExtraPanel panel);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXHeaderPanel)
};
