/*
 * Keeps the quick-preset slots: each slot holds a sequencer state as a child of quickPresetsXml,
 * tagged by its slot number, beside an occupied and a loaded flag per slot that are read and
 * written with relaxed atomics. A click saves the sequencer into an empty slot or recalls an
 * occupied one. Clearing, remix generation and restoring the loaded flags change the slots in
 * bulk. Saves, clears and remixes rewrite the current preset file's copy of the slots and their
 * status through applyChangesToCurrentPresetFile.
 */
#include "KXLibraryManager.h"

#include "foundation/KXRelaxed.h"
#include "manager/KXManager.h"
#include "sequencer/KXSequencer.h"

namespace
{
const juce::String versionText{JucePlugin_VersionString};

juce::String quickPresetTag (std::uint8_t slot)
{
    // Slot 2 gives the tag quickPreset2; lookups and removals compare it ignoring case.
    return "quickPreset" + juce::String (slot);
}

void removeChildrenNamed (juce::XmlElement& parent, const juce::String& tag)
{
    for (auto* child = parent.getFirstChildElement(); child != nullptr;)
    {
        // Taken before the removal, which deletes child; every match goes, so duplicate elements
        // for one slot are all removed.
        auto* next = child->getNextElement();

        if (child->getTagName().equalsIgnoreCase (tag))
            parent.removeChildElement (child, true);

        child = next;
    }
}
} // namespace

KXLibraryManager::QuickPresetStates KXLibraryManager::getQuickPresetStates() const noexcept
{
    QuickPresetStates states;

    for (size_t i = 0; i < states.size(); ++i)
    {
        states[i].index = quickPresetStates[i].index;
        // Each flag is loaded on its own, so a slot's occupied and loaded values may come from
        // different moments.
        states[i].occupied = KXRelaxed::load (quickPresetStates[i].occupied);
        states[i].loaded = KXRelaxed::load (quickPresetStates[i].loaded);
    }

    return states;
}

void KXLibraryManager::setSlotFlags (size_t slot, bool occupied, bool loaded) noexcept
{
    KXRelaxed::store (quickPresetStates[slot].occupied, occupied);
    KXRelaxed::store (quickPresetStates[slot].loaded, loaded);
}

void KXLibraryManager::markOnlyLoaded (size_t slot) noexcept
{
    // Leaves at most one slot loaded; a slot at or past the count clears every loaded flag.
    for (size_t i = 0; i < quickPresetStates.size(); ++i)
        KXRelaxed::store (quickPresetStates[i].loaded, i == slot);
}

// Appends without removing an element already there for the slot; callers remove the old one first
// or start from an empty quickPresetsXml.
juce::XmlElement& KXLibraryManager::appendQuickPresetElement (std::uint8_t slot)
{
    auto* element = quickPresetsXml->createNewChildElement (quickPresetTag (slot));
    element->setAttribute ("pv", versionText);
    element->setAttribute ("index", slot);
    return *element;
}

void KXLibraryManager::quickPresetClicked (std::uint8_t slot)
{
    if (slot >= numQuickPresets)
        return;

    const LockForChanges sl (*this);

    // An occupied slot is recalled; an empty one captures the sequencer as it is now.
    if (quickPresetStates[slot].occupied)
        loadQuickPreset (slot);
    else
        saveQuickPreset (slot);

    announce ([] (Listener& l) { l.quickPresetChanged(); });
}

void KXLibraryManager::saveQuickPreset (std::uint8_t slot)
{
    if (slot >= numQuickPresets)
        return;

    const juce::ScopedLock sl (libraryLock);

    setSlotFlags (slot, true, true);
    markOnlyLoaded (slot);
    removeChildrenNamed (*quickPresetsXml, quickPresetTag (slot));
    manager.sequencer->saveStateToXml (&appendQuickPresetElement (slot));

    // Without a current preset there is no file to update, so no failure message is shown.
    if (currentPresetName.isEmpty())
        return;

    if (!applyChangesToCurrentPresetFile())
        manager.popupController.addPopupMessage (KXPopupType::presetSaveFailed, currentPresetName, nullptr, nullptr);
}

void KXLibraryManager::loadQuickPreset (std::uint8_t slot)
{
    if (slot >= numQuickPresets)
        return;

    const juce::ScopedLock sl (libraryLock);
    const auto* element = KXManager::findChildIgnoringCase (*quickPresetsXml, quickPresetTag (slot));

    // A slot flagged occupied but lacking its element loads nothing and keeps its flags.
    if (element == nullptr)
        return;

    manager.sequencer->loadStateFromXml (element);
    markOnlyLoaded (slot);
}

void KXLibraryManager::clearQuickPreset (std::uint8_t slot)
{
    if (slot >= numQuickPresets)
        return;

    const LockForChanges sl (*this);

    setSlotFlags (slot, false, false);
    removeChildrenNamed (*quickPresetsXml, quickPresetTag (slot));
    // The result is ignored: a failed write here shows no message, unlike in saveQuickPreset.
    applyChangesToCurrentPresetFile();
    announce ([] (Listener& l) { l.quickPresetChanged(); });
}

void KXLibraryManager::clearAllQuickPresets()
{
    const LockForChanges sl (*this);

    for (size_t i = 0; i < quickPresetStates.size(); ++i)
        setSlotFlags (i, false, false);

    quickPresetsXml = std::make_unique<juce::XmlElement> ("quickPresets");
    applyChangesToCurrentPresetFile();
    announce ([] (Listener& l) { l.quickPresetChanged(); });
}

void KXLibraryManager::generateRemixes()
{
    const LockForChanges sl (*this);
    auto& sequencer = *manager.sequencer;

    // Starts from an empty set, so saveQuickPreset (0) stores the current sequencer state as slot
    // 0 and makes it the only loaded slot.
    quickPresetsXml = std::make_unique<juce::XmlElement> ("quickPresets");
    saveQuickPreset (0);

    const auto isFlat = [&sequencer] (std::uint8_t side)
    {
        for (int i = 0; i < KXSequencer::maxSteps; ++i)
            if (sequencer.getStep (side, i).numOfRepeats > 1)
                return false;

        return true;
    };

    // The randomizations build on each other: slot 2 starts from slot 1's sequence, not from slot
    // 0's.
    for (std::uint8_t slot = 1; slot < numQuickPresets; ++slot)
    {
        setSlotFlags (slot, true, false);
        auto& element = appendQuickPresetElement (slot);

        const KXChangeLock::ScopedLockType sequencerLock (sequencer.lock);

        // A side with no step repeated more than once gets one extra generateRandomSequence before
        // the call every slot gets, so a slot whose two sides are both flat takes three calls.
        if (isFlat (0))
            sequencer.generateRandomSequence();

        if (isFlat (1))
            sequencer.generateRandomSequence();

        sequencer.generateRandomSequence();
        sequencer.saveStateToXml (&element);
    }

    applyChangesToCurrentPresetFile();
    // Puts the sequencer back to the state saved in slot 0 and makes it the only loaded slot.
    loadQuickPreset (0);
    announce ([] (Listener& l) { l.generateRemixesChanged(); });
}

bool KXLibraryManager::applyChangesToCurrentPresetFile()
{
    const juce::ScopedLock sl (libraryLock);

    if (currentPresetName.isEmpty())
        return false;

    const auto file = getPresetFile (currentPresetName);
    auto root = readPresetDocument (file);

    // A missing or unreadable preset file is left untouched and reported as a failure.
    if (root == nullptr)
        return false;

    auto* status = KXManager::findChildIgnoringCase (*root, "quickPresetsStatus");

    if (status == nullptr)
        status = root->createNewChildElement ("quickPresetsStatus");

    writeQuickPresetsStatus (*status, quickPresetStates);
    // True only when no slot is occupied.
    root->setAttribute ("noQuickPresetsLoaded", !anyOccupied (quickPresetStates));

    // Without the element the slots would read as occupied but empty after a reload.
    if (auto* existing = KXManager::findChildIgnoringCase (*root, "quickPresets"))
        root->replaceChildElement (existing, new juce::XmlElement (*quickPresetsXml));
    else
        root->addChildElement (new juce::XmlElement (*quickPresetsXml));

    return saveXmlInFile (file, *root);
}

void KXLibraryManager::setQuickPresetsState (const QuickPresetStates& states)
{
    const LockForChanges sl (*this);

    for (size_t i = 0; i < quickPresetStates.size(); ++i)
        KXRelaxed::store (quickPresetStates[i].loaded, quickPresetStates[i].occupied && states[i].loaded);

    announce ([] (Listener& l) { l.quickPresetChanged(); });
}
