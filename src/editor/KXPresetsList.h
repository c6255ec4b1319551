#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXPresetsScrollbarLAF.h"
#include "manager/KXLibraryManager.h"
#include "manager/KXManager.h"

class KXPresetItem;

/** The scrolling list of presets on the library page: one row per preset name, with its star and,
    for user presets, rename and delete; a double-click on a row loads its preset.

    The library rebuilds its name list on a pool thread during imports and exports, so the list
    keeps its own copy, taken under the library's lock at every announcement, and uses only that
    copy for rows, counts and row actions. Row actions name their preset, never a row number, so a
    refresh between a click and the action cannot turn it onto another preset. */
class KXPresetsList : public juce::Component, public juce::ListBoxModel, public KXLibraryManager::Listener
{
public:
    explicit KXPresetsList (KXManager& instanceManager);
    ~KXPresetsList() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    juce::Component* refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent& e) override;

    void presetsListWasChanged() override;
    void loadedPresetChanged (juce::String name) override;
    void favoritePresetChanged() override;

    /** The names the list shows, as copied at the last announcement. */
    const juce::StringArray& getNames() const noexcept { return names; }

    /** Takes a new copy of the library's names and refreshes every visible row. */
    void refresh();

    /** Renames a preset still listed under oldName. A rename that cannot be done (the preset is no
        longer listed, the name is refused, the file cannot be written or moved) shows the
        save-failure message and refreshes the list; a name taken by another preset is reported
        by the library. */
    static void renamePreset (KXLibraryManager& library, const juce::String& oldName, const juce::String& newName);

    KXManager& manager;
    KXLibraryManager* library;
    KXPresetsScrollbarLAF scrollbarLAF;
    std::unique_ptr<juce::ListBox> listBox;

private:
    juce::StringArray names;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXPresetsList)
};
