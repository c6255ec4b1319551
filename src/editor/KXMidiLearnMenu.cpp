/*
 * Builds and answers a control's right-click menu in three calls that share one snapshot. capture
 * records the control's ID, whether it has a MIDI controller number and which quick-preset slot
 * its ID names. fill lays out the menu from that snapshot and the library's slot states. apply
 * acts on the chosen item using the same snapshot, so an item means what the menu showed when it
 * opened.
 */
#include "editor/KXMidiLearnMenu.h"

#include "manager/KXManager.h"

namespace
{
const juce::String quickPresetWord{"quick_Preset"};
const juce::String learnText{"LEARN MIDI ASSIGNMENT"};
const juce::String removeText{"REMOVE MIDI ASSIGNMENT"};
const juce::String clearPresetText{"CLEAR PRESET"};
} // namespace

KXMidiLearnMenu::Target KXMidiLearnMenu::capture (const juce::String& componentID, KXManager& manager)
{
    Target target;
    target.componentID = componentID;
    // A controller number of 0 or more counts as mapped; a negative one means no assignment.
    target.wasMapped = manager.midiMappingsManager->getControllerNumber (componentID) >= 0;
    target.quickPresetSlot = quickPresetSlotOf (componentID);
    return target;
}

int KXMidiLearnMenu::quickPresetSlotOf (const juce::String& componentID)
{
    if (componentID.indexOfWholeWord (quickPresetWord) < 0)
        return 0;

    const int slot = componentID.getTrailingIntValue();
    // For "quick_Preset_7" the trailing value 7 is kept; a trailing 0, or a number above
    // numQuickPresets, gives 0 like any other control.
    return slot >= 1 && slot <= KXLibraryManager::numQuickPresets ? slot : 0;
}

juce::String KXMidiLearnMenu::headerText (const juce::String& componentID)
{
    return componentID.replaceCharacter ('_', ' ').toUpperCase();
}

void KXMidiLearnMenu::fill (juce::PopupMenu& menu, const Target& target, KXManager& manager)
{
    menu.clear();
    menu.addSectionHeader (headerText (target.componentID));
    menu.addItem (learnOrRemoveItem, target.wasMapped ? removeText : learnText, true, true);

    if (target.quickPresetSlot > 0)
    {
        const auto states = manager.libraryManager->getQuickPresetStates();

        // Slots count from 1 and the states from 0, so slot 1 reads index 0.
        if (states[static_cast<size_t> (target.quickPresetSlot - 1)].occupied)
            menu.addItem (clearPresetItem, clearPresetText, true, true);
    }
}

void KXMidiLearnMenu::apply (int result, const Target& target, KXManager& manager)
{
    if (result == clearPresetItem && target.quickPresetSlot > 0)
    {
        manager.libraryManager->clearQuickPreset (static_cast<std::uint8_t> (target.quickPresetSlot - 1));
    }
    else if (result == learnOrRemoveItem)
    {
        // Removing any assignment also cancels a pending learn, whichever control it was for.
        if (target.wasMapped)
            manager.midiMappingsManager->removeMapping (target.componentID);
        else
            manager.midiMappingsManager->armLearn (target.componentID);
    }
}
