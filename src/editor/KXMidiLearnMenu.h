#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class KXManager;

/** The right-click menu of a control: learn or remove the control's MIDI assignment and, on a
    filled quick-preset slot, clear the slot.

    The menu is decided on the state seen when it opens, and its answer acts on that state: a
    learn that completes while the menu is open does not turn its "learn" item into "remove".
*/
class KXMidiLearnMenu
{
public:
    static constexpr int learnOrRemoveItem = 1;
    static constexpr int clearPresetItem = 2;

    /** What the menu keeps of the clicked control from the moment it opened. */
    struct Target
    {
        juce::String componentID;
        bool wasMapped = false;

        /** 1 to 16 when the control is a quick-preset slot, otherwise 0. */
        int quickPresetSlot = 0;
    };

    /** Reads the control's mapping under the mappings lock. */
    static Target capture (const juce::String& componentID, KXManager& manager);

    /** The slot number 1 to 16 of a quick-preset slot's ID ("quick_Preset_7" gives 7), or 0 for
        any other ID, a number out of that range included. */
    static int quickPresetSlotOf (const juce::String& componentID);

    /** The menu's title: the ID with spaces for underscores, upper-cased. */
    static juce::String headerText (const juce::String& componentID);

    /** Clears the menu and fills it for the target; the clear item only for a slot that holds a
        sequence. */
    static void fill (juce::PopupMenu& menu, const Target& target, KXManager& manager);

    /** Carries out the menu's answer; 0 (dismissed) and unknown answers do nothing. */
    static void apply (int result, const Target& target, KXManager& manager);
};
