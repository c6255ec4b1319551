#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXDrawableButton.h"
#include "manager/KXLibraryManager.h"
#include "manager/KXManager.h"

/** The strip of the header that names the loaded preset: steps to the previous or next preset,
    marks the loaded one as a favourite and opens the preset library. The name, save and menu
    buttons all show whether the library is open. */
class KXPresetController : public juce::Component, public KXManager::Listener, public KXLibraryManager::Listener
{
public:
    /** The name alone, dimmed while held down; no background. */
    class KXPresetButtonLAF : public juce::LookAndFeel_V4
    {
    public:
        ~KXPresetButtonLAF() override;
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;
    };

    explicit KXPresetController (KXManager& instanceManager);
    ~KXPresetController() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void extraPanelChanged (KXExtraPanel panel) override;
    void showLibraryChanged (bool show, bool focusName) override;
    void loadedPresetChanged (juce::String name) override;
    void favoritePresetChanged() override;

    /** What the name button shows when no preset is loaded. */
    static inline const juce::String noPresetText{"No Preset Loaded"};

    KXManager& manager;
    KXLibraryManager& library;

    std::unique_ptr<KXDrawableButton> saveButton;
    std::unique_ptr<KXDrawableButton> menuButton;
    std::unique_ptr<KXDrawableButton> favoriteButton;
    std::unique_ptr<KXDrawableButton> nextButton;
    std::unique_ptr<KXDrawableButton> previousButton;

    KXPresetButtonLAF presetButtonLAF;
    std::unique_ptr<juce::TextButton> nameButton;

private:
    void addDrawableButton (std::unique_ptr<KXDrawableButton>& button, const juce::String& onImage,
                            const juce::String& offImage, const juce::String& id, bool toggle);

    void mirrorLibraryShown (bool shown);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXPresetController)
};
