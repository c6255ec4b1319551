#pragma once

#include <functional>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXDrawableButton.h"

/** One row of the presets list: the preset's name, its favourite star and, for a user preset, a
    rename and a delete button. The row knows the name it shows; the list tells it what to do
    with it through the hooks, which are set once and read the row's name when they run. */
class KXPresetItem : public juce::Component
{
public:
    KXPresetItem();
    ~KXPresetItem() override;

    /** Shows a preset: its name, whether it is a factory preset (no rename or delete) and its
        favourite flag. A row showing the same preset keeps a rename in progress. */
    void show (const juce::String& name, bool factory, bool favourite);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The preset the row shows. */
    const juce::String& getPresetName() const noexcept { return presetName; }

    /** The name the row showed when its name editor opened; empty while none is open. */
    const juce::String& getNameBeingRenamed() const noexcept { return nameBeingRenamed; }

    /** Called with the preset's name when the delete button is clicked. */
    std::function<void (const juce::String&)> onDelete;
    /** Called with the preset's name when the star is clicked. */
    std::function<void (const juce::String&)> onFavourite;
    /** Called with the name the editor opened on and the edited text, when an edit ends with a
        changed text. */
    std::function<void (const juce::String&, const juce::String&)> onRename;

    std::unique_ptr<juce::Label> nameLabel;
    std::unique_ptr<KXDrawableButton> renameButton;
    std::unique_ptr<KXDrawableButton> deleteButton;
    std::unique_ptr<KXDrawableButton> favouriteButton;
    bool highlighted = false;
    bool isFactory = false;

private:
    std::unique_ptr<KXDrawableButton> makeButton (const juce::String& id, const juce::String& offImage,
                                                  const juce::String& onImage, bool toggles);

    juce::String presetName;
    juce::String nameBeingRenamed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXPresetItem)
};
