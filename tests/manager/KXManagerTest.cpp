/*
 * Drives the manager that holds window settings, reaches the sequencer, library and MIDI mappings,
 * and writes and reads host state and preset bodies. WindowLog records the manager's announcements
 * in order, and its take() pumps the message loop so events posted from other threads are
 * delivered first. hostState saves with the preset flag false into an element with the state tag,
 * the form a host stores. The tests cover the defaults, the shared thread pool, panel and library
 * exclusion, deferred announcements, the layout and round trip of the state, lenient tag matching
 * and value limits, partial and preset-only loads, the first-save default preset, and locking
 * under three busy threads.
 */
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/KXFactoryPresets.h"
#include "foundation/KXGlobal.h"
#include "support/KXPresetFiles.h"

namespace
{
// A setting pushed to its host parameter comes back as the float the host holds.
constexpr double hostPrecision = 1.0e-6;

// One storage object supplies the data and presets folder paths that the checks compare against.
const auto& storage = KXStorage::getInstance();

/** Records the manager's events as short texts, in arrival order. */
struct WindowLog : KXManager::Listener
{
    // Registers on construction and leaves in the destructor through the manager, so a log must be
    // destroyed before the instance it watches.
    explicit WindowLog (KXManager& m) : manager (m) { manager.listeners.add (this); }
    ~WindowLog() override { manager.listeners.remove (this); }

    void editorHeightChanged (int height) override { events.add ("height:" + juce::String (height)); }
    void extraPanelChanged (KXExtraPanel panel) override { events.add ("panel:" + juce::String ((int) panel)); }
    // Both flags are recorded, so "library:1,0" and "library:1,1" tell an open without focus from
    // one with focus.
    void showLibraryChanged (bool show, bool focus) override
    {
        events.add ("library:" + juce::String ((int) show) + "," + juce::String ((int) focus));
    }
    void toolTipsActiveChanged (bool active) override { events.add ("tooltips:" + juce::String ((int) active)); }
    void showDensityMomentaryPadsChanged (bool show) override { events.add ("pads:" + juce::String ((int) show)); }
    void densityTriggersActiveChanged (bool active) override { events.add ("triggers:" + juce::String ((int) active)); }

    // Pumps messages so posted events are included, then returns them joined with commas and
    // clears them, so each call covers only what arrived since the previous call.
    juce::String take()
    {
        KXTest::pumpMessages();
        const auto result = events.joinIntoString (",");
        events.clear();
        return result;
    }

    KXManager& manager;
    juce::StringArray events;
};

using KXManagerTest = KXTest::FreshPresetFolders;

// The false flag asks for the host form with window settings, as opposed to the preset body.
// Saving this way can also load the default preset when loadDefaultPresetOnFirstSave is set.
std::unique_ptr<juce::XmlElement> hostState (KXManager& manager)
{
    auto xml = std::make_unique<juce::XmlElement> (KXGlobal::stateXmlTag);
    manager.saveStateToXml (xml.get(), false);
    return xml;
}

/** A sequencer element as a sequencer with the given dry/wet mix writes it. */
juce::XmlElement* sequencerElement (const juce::String& tag, double dryWet)
{
    KXTest::Instance other;
    other.manager.sequencer->setDryWet (dryWet, false);
    auto* element = new juce::XmlElement (tag);
    other.manager.sequencer->saveStateToXml (element);
    return element;
}

// Collects attribute names in document order, so a joined list checks both the set of names and
// their order.
juce::StringArray attributeNames (const juce::XmlElement& xml)
{
    juce::StringArray names;

    for (int i = 0; i < xml.getNumAttributes(); ++i)
        names.add (xml.getAttributeName (i));

    return names;
}

juce::StringArray childTags (const juce::XmlElement& xml)
{
    juce::StringArray tags;

    for (auto* child : xml.getChildIterator())
        tags.add (child->getTagName());

    return tags;
}
} // namespace

// A new manager starts at height 800 with no extra panel, the library hidden, tooltips on, density
// pads and triggers off, and the first-save default load armed. Its sequencer, library and
// mappings are all present.
TEST_F (KXManagerTest, ANewManagerStartsWithItsDefaults)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;

    EXPECT_EQ (manager.editorHeight, 800);
    EXPECT_EQ (manager.extraPanel, KXExtraPanel::none);
    EXPECT_FALSE (manager.showLibrary);
    EXPECT_TRUE (manager.toolTipsActive);
    EXPECT_FALSE (manager.showDensityTriggerPads);
    EXPECT_FALSE (manager.densityTriggersActive);
    EXPECT_TRUE (manager.loadDefaultPresetOnFirstSave);
    EXPECT_EQ (manager.dataFolder, storage.dataFolder);
    EXPECT_EQ (manager.processor, &instance.processor);
    EXPECT_EQ (&manager.playhead, &instance.processor.playhead);
    ASSERT_NE (manager.sequencer, nullptr);
    ASSERT_NE (manager.libraryManager, nullptr);
    ASSERT_NE (manager.midiMappingsManager, nullptr);
}

// Both instances get the same pool. Once the first instance is gone only the second holds it, so
// the reference count drops to 1.
TEST_F (KXManagerTest, InstancesShareOneThreadPool)
{
    auto first = std::make_unique<KXTest::Instance>();
    auto second = std::make_unique<KXTest::Instance>();

    EXPECT_EQ (&first->manager.threadPool.get(), &second->manager.threadPool.get());
    first.reset();
    EXPECT_EQ (second->manager.threadPool.getReferenceCount(), 1);
}

// Opening the library closes an open extra panel and announces "panel:0" before the library event.
// Opening a panel closes the library with no library event. Setting a value that is already
// current sends nothing, and hiding an already hidden library leaves the panel alone.
TEST_F (KXManagerTest, ExtraPanelAndLibraryExcludeEachOther)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;
    WindowLog log (manager);

    manager.setShowLibrary (true, true);
    EXPECT_EQ (log.take(), "library:1,1") << "no extra panel was open";

    // Settings logs as 2 here, and info as 1 further down.
    manager.setExtraPanel (KXExtraPanel::settings);
    EXPECT_FALSE (manager.showLibrary);
    EXPECT_EQ (log.take(), "panel:2") << "the library closes without an event of its own";

    manager.setShowLibrary (true, true);
    EXPECT_EQ (manager.extraPanel, KXExtraPanel::none);
    EXPECT_EQ (log.take(), "panel:0,library:1,1");

    manager.setShowLibrary (true, true);
    manager.setExtraPanel (KXExtraPanel::none);
    EXPECT_TRUE (manager.showLibrary);
    EXPECT_EQ (log.take(), "") << "equal values change nothing";

    manager.setExtraPanel (KXExtraPanel::info);
    manager.setShowLibrary (false, false);
    EXPECT_EQ (manager.extraPanel, KXExtraPanel::info) << "the library was already hidden";
    EXPECT_EQ (log.take(), "panel:1");
}

// Only real changes are announced. 600 is set with false and sends nothing; the second 600 equals
// the current height; tooltips start on; the second trigger call repeats. That leaves
// "height:700,tooltips:0,pads:1,triggers:1".
TEST_F (KXManagerTest, SettersIgnoreEqualValuesAndAnnounceChanges)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;
    WindowLog log (manager);

    manager.setEditorHeight (600, false);
    EXPECT_EQ (manager.editorHeight, 600);
    manager.setEditorHeight (600, true);
    manager.setEditorHeight (700, true);
    manager.setToolTipsActive (true);
    manager.setToolTipsActive (false);
    manager.setShowDensityTriggerPads (true);
    manager.setDensityTriggersActive (true);
    manager.setDensityTriggersActive (true);

    EXPECT_EQ (log.take(), "height:700,tooltips:0,pads:1,triggers:1");
}

// Setters called off the message thread post their events instead of calling listeners, so nothing
// arrives until the loop is pumped.
TEST_F (KXManagerTest, ASetterOnAnotherThreadAnnouncesOnTheMessageThread)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;
    WindowLog log (manager);

    std::thread audio (
        [&]
        {
            manager.setExtraPanel (KXExtraPanel::settings);
            manager.setShowLibrary (true, false);
            manager.setToolTipsActive (false);
        });
    audio.join();

    EXPECT_TRUE (log.events.isEmpty());
    manager.setToolTipsActive (true);
    // The message-thread call is delivered at once, ahead of the four posted events. Those read
    // the values current when they are delivered: the settings panel was already closed by the
    // library, giving "panel:0" twice, and tooltips read 1 rather than the 0 the thread set.
    EXPECT_EQ (log.take(), "tooltips:1,panel:0,panel:0,library:1,0,tooltips:1")
        << "posted events arrive in order and carry the values current at delivery";
}

// With the first-save load turned off, the state has a fixed attribute order with no loadedPreset,
// and fixed children. lastPath defaults to the presets folder, and 32 status attributes alternate
// occupied and loaded for 16 slots.
TEST_F (KXManagerTest, HostStateHoldsEverythingInItsOrder)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;
    manager.loadDefaultPresetOnFirstSave = false;

    auto xml = hostState (manager);

    EXPECT_EQ (xml->getTagName(), KXGlobal::stateXmlTag);
    EXPECT_EQ (attributeNames (*xml).joinIntoString (","),
               "pv,editor-h,toolTipActive,showDensityTriggerPads,densityTriggersActive,triggerRootNote,lastPath,"
               "noQuickPresetsLoaded");
    EXPECT_EQ (childTags (*xml).joinIntoString (","), "midiMappings,sequencer,quickPresetsStatus,quickPresets");
    EXPECT_EQ (xml->getStringAttribute ("pv"), "1.0.6");
    EXPECT_EQ (xml->getStringAttribute ("lastPath"), storage.presetsFolder.getFullPathName());
    EXPECT_EQ (xml->getStringAttribute ("noQuickPresetsLoaded"), "1");

    const auto* status = xml->getChildByName ("quickPresetsStatus");
    ASSERT_EQ (status->getNumAttributes(), 32);
    EXPECT_EQ (status->getAttributeName (0), "quickPreset_occupied0");
    EXPECT_EQ (status->getAttributeName (1), "quickPreset_loaded0");
    EXPECT_EQ (status->getAttributeName (31), "quickPreset_loaded15");
}

// Every window setting, the loaded preset name, the sequencer, lastPath, quick slots and mappings
// survive a save into a fresh instance, and a second save gives the same text.
TEST_F (KXManagerTest, HostStateRoundTripsIntoAFreshInstance)
{
    juce::String saved;
    {
        KXTest::Instance instance;
        auto& manager = instance.manager;
        auto& library = instance.library();
        manager.loadDefaultPresetOnFirstSave = false;

        manager.setEditorHeight (640, false);
        manager.setToolTipsActive (false);
        manager.setShowDensityTriggerPads (true);
        manager.setDensityTriggersActive (true);
        library.loadPresetWithName ("Slow Wire");
        manager.sequencer->setTriggerRootNoteIndex (1);
        manager.sequencer->setDryWet (0.25, false);
        library.lastPath = KXTest::home().getChildFile ("imports");
        library.quickPresetStates[3].occupied = true;
        library.quickPresetStates[3].loaded = true;
        library.quickPresetsXml->createNewChildElement ("quickPreset3")->setAttribute ("index", 3);
        {
            // The mappings map is changed only while holding the mappings manager's lock.
            const juce::ScopedLock sl (manager.midiMappingsManager->lock);
            manager.midiMappingsManager->mappings["WET"] = 7;
            manager.midiMappingsManager->mappings["Random"] = 20;
        }
        manager.midiMappingsManager->setIgnoreMidiInputActive (true);

        // The state is kept as text, so the first instance can be destroyed at the end of this
        // block.
        saved = hostState (manager)->toString();
    }

    KXTest::Instance fresh;
    auto& manager = fresh.manager;
    auto& library = fresh.library();
    auto xml = juce::parseXML (saved);
    manager.loadStateFromXml (xml.get(), false);

    EXPECT_FALSE (manager.loadDefaultPresetOnFirstSave);
    EXPECT_EQ (manager.editorHeight, 640);
    EXPECT_FALSE (manager.toolTipsActive);
    EXPECT_TRUE (manager.showDensityTriggerPads);
    EXPECT_TRUE (manager.densityTriggersActive);
    EXPECT_EQ (manager.sequencer->triggerRootNoteIndex, 1);
    EXPECT_NEAR (manager.sequencer->dryWet, 0.25, hostPrecision);
    EXPECT_EQ (library.getCurrentPresetName(), "Slow Wire");
    EXPECT_EQ (library.lastPath, KXTest::home().getChildFile ("imports"));
    EXPECT_TRUE (library.quickPresetStates[3].occupied);
    EXPECT_TRUE (library.quickPresetStates[3].loaded);
    EXPECT_FALSE (library.quickPresetStates[4].occupied);
    EXPECT_NE (library.quickPresetsXml->getChildByName ("quickPreset3"), nullptr);
    {
        const juce::ScopedLock sl (manager.midiMappingsManager->lock);
        EXPECT_EQ (manager.midiMappingsManager->mappings, (std::map<juce::String, int>{{"Random", 20}, {"WET", 7}}));
    }
    EXPECT_TRUE (manager.midiMappingsManager->ignoreMidiInputActive);
    EXPECT_EQ (hostState (manager)->toString(), saved) << "saving again gives the same document";
}

// Element tags match ignoring case, so the upper-case root, status and sequencer tags are all
// read. Attribute names must match exactly. Because "Editor-H" is not read, the height goes back
// to its default of 800 rather than keeping 1000, which shows that an absent attribute resets the
// value.
TEST_F (KXManagerTest, TagsMatchIgnoringCaseAttributesExactly)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;
    manager.setEditorHeight (1000, false);

    auto xml = juce::parseXML ("<korlendaxis.vellip_State Editor-H=\"500\" toolTipActive=\"0\">"
                               "<QUICKPRESETSSTATUS quickPreset_occupied2=\"1\"/></korlendaxis.vellip_State>");
    xml->addChildElement (sequencerElement ("SEQUENCER", 0.5));
    manager.loadStateFromXml (xml.get(), false);

    EXPECT_EQ (manager.editorHeight, 800) << "Editor-H is not editor-h, so the height takes its default";
    EXPECT_FALSE (manager.toolTipsActive);
    EXPECT_NEAR (manager.sequencer->dryWet, 0.5, hostPrecision);
    EXPECT_TRUE (instance.library().quickPresetStates[2].occupied);
}

// Out-of-range values are limited. The height is clamped to maxEditorHeight or minEditorHeight,
// and the trigger root note 42 becomes 5 and -1 becomes 0. A relative lastPath is dropped, a
// negative controller mapping is dropped, and 127 is kept.
TEST_F (KXManagerTest, OutOfRangeValuesAreLimited)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;

    auto xml = juce::parseXML (
        "<korlendaxis.vellip_State editor-h=\"99999999\" triggerRootNote=\"42\" lastPath=\"relative/folder\">"
        "<midiMappings><Map><M name=\"WET\" cc=\"300\"/><M name=\"GATE\" cc=\"-4\"/><M name=\"Res\" "
        "cc=\"127\"/></Map></midiMappings>"
        "</korlendaxis.vellip_State>");
    manager.loadStateFromXml (xml.get(), false);

    EXPECT_EQ (manager.editorHeight, KXManager::maxEditorHeight);
    EXPECT_EQ (manager.sequencer->triggerRootNoteIndex, 5);
    EXPECT_EQ (instance.library().lastPath, juce::File()) << "only an absolute path is taken";
    {
        const juce::ScopedLock sl (manager.midiMappingsManager->lock);

        for (const auto& [name, controller] : manager.midiMappingsManager->mappings)
            EXPECT_TRUE (controller >= 0 && controller <= 127) << name;

        EXPECT_EQ (manager.midiMappingsManager->mappings.count ("Res"), 1u);
        EXPECT_EQ (manager.midiMappingsManager->mappings.count ("GATE"), 0u);
    }

    xml = juce::parseXML ("<korlendaxis.vellip_State editor-h=\"-20\" triggerRootNote=\"-1\"/>");
    manager.loadStateFromXml (xml.get(), false);
    EXPECT_EQ (manager.editorHeight, KXManager::minEditorHeight);
    EXPECT_EQ (manager.sequencer->triggerRootNoteIndex, 0);
}

// A state with only a few attributes leaves the sequencer, the loaded preset, the quick-presets
// element and the mappings as they were. lastPath, which is absent, becomes an empty File.
TEST_F (KXManagerTest, MissingElementsLeaveTheirPartUnchanged)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;
    auto& library = instance.library();
    manager.sequencer->setDryWet (0.3, false);
    library.loadPresetWithName ("Slow Wire");
    library.quickPresetsXml->createNewChildElement ("quickPreset1");
    library.quickPresetStates[1].occupied = true;
    {
        const juce::ScopedLock sl (manager.midiMappingsManager->lock);
        manager.midiMappingsManager->mappings["WET"] = 7;
    }
    // The preset load above replaced the sound, so 0.3 is set again for the check that the state
    // load keeps it.
    manager.sequencer->setDryWet (0.3, false);

    auto xml = juce::parseXML ("<korlendaxis.vellip_State pv=\"1.0.6\" editor-h=\"700\" toolTipActive=\"0\"/>");
    manager.loadStateFromXml (xml.get(), false);

    EXPECT_EQ (manager.editorHeight, 700);
    EXPECT_FALSE (manager.toolTipsActive);
    EXPECT_NEAR (manager.sequencer->dryWet, 0.3, hostPrecision);
    EXPECT_EQ (library.getCurrentPresetName(), "Slow Wire");
    EXPECT_EQ (library.lastPath, juce::File());
    EXPECT_FALSE (library.quickPresetStates[1].occupied) << "without the status element every slot is cleared";
    EXPECT_NE (library.quickPresetsXml->getChildByName ("quickPreset1"), nullptr) << "the quick-presets element stays";
    const juce::ScopedLock sl (manager.midiMappingsManager->lock);
    EXPECT_EQ (manager.midiMappingsManager->mappings.size(), 1u);
}

// When noQuickPresetsLoaded is "1", the loaded flags in the status element are ignored and only
// occupied is read; at "0" both are read.
TEST_F (KXManagerTest, QuickPresetFlagsFollowTheLoadedMark)
{
    KXTest::Instance instance;
    auto& library = instance.library();

    auto xml =
        juce::parseXML ("<KXVellipTag noQuickPresetsLoaded=\"1\">"
                        "<quickPresetsStatus quickPreset_occupied0=\"1\" quickPreset_loaded0=\"1\"/></KXVellipTag>");
    instance.manager.loadStateFromXml (xml.get(), true);
    EXPECT_TRUE (library.quickPresetStates[0].occupied);
    EXPECT_FALSE (library.quickPresetStates[0].loaded);

    xml = juce::parseXML ("<KXVellipTag noQuickPresetsLoaded=\"0\">"
                          "<quickPresetsStatus quickPreset_occupied0=\"1\" quickPreset_loaded0=\"1\"/></KXVellipTag>");
    instance.manager.loadStateFromXml (xml.get(), true);
    EXPECT_TRUE (library.quickPresetStates[0].loaded);

    // The distance from the array start gives each slot's position, which must equal its stored
    // index.
    for (const auto& slot : library.quickPresetStates)
        EXPECT_EQ (slot.index, &slot - library.quickPresetStates.data());
}

// A preset load (true) takes the sequencer only. Height, tooltips, pads, the trigger root note
// (still 3 rather than the preset's 0), the loaded name, lastPath and the MIDI mappings all keep
// their values.
TEST_F (KXManagerTest, APresetLeavesWindowSettingsAndMappingsAlone)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;
    manager.setEditorHeight (900, false);
    manager.loadDefaultPresetOnFirstSave = true;

    auto xml = juce::parseXML (
        "<KXVellipTag editor-h=\"300\" toolTipActive=\"0\" showDensityTriggerPads=\"1\" triggerRootNote=\"0\""
        " loadedPreset=\"Elsewhere\" lastPath=\"/tmp\">"
        "<midiMappings ignoreMidiInput=\"1\"><Map><M name=\"WET\" cc=\"1\"/></Map></midiMappings>"
        "</KXVellipTag>");
    xml->addChildElement (sequencerElement ("sequencer", 0.75));
    manager.loadStateFromXml (xml.get(), true);

    EXPECT_NEAR (manager.sequencer->dryWet, 0.75, hostPrecision);
    EXPECT_EQ (manager.editorHeight, 900);
    EXPECT_TRUE (manager.toolTipsActive);
    EXPECT_FALSE (manager.showDensityTriggerPads);
    EXPECT_EQ (manager.sequencer->triggerRootNoteIndex, 3);
    EXPECT_EQ (instance.library().getCurrentPresetName(), "");
    EXPECT_EQ (instance.library().lastPath, storage.presetsFolder);
    EXPECT_FALSE (manager.midiMappingsManager->ignoreMidiInputActive);
    EXPECT_TRUE (manager.midiMappingsManager->mappings.empty());
    EXPECT_FALSE (manager.loadDefaultPresetOnFirstSave) << "a first save never replaces a loaded preset";
}

// A preset body holds only "pv" and "noQuickPresetsLoaded" with an empty mappings element, and
// writing it does not disarm the first-save load. Saving to or loading from a null element does
// nothing.
TEST_F (KXManagerTest, APresetBodyHasNoWindowState)
{
    KXTest::Instance instance;
    juce::XmlElement xml (KXGlobal::presetXmlTag);
    instance.manager.saveStateToXml (&xml, true);

    EXPECT_EQ (attributeNames (xml).joinIntoString (","), "pv,noQuickPresetsLoaded");
    EXPECT_EQ (childTags (xml).joinIntoString (","), "midiMappings,sequencer,quickPresetsStatus,quickPresets");
    EXPECT_EQ (xml.getChildByName ("midiMappings")->getNumAttributes(), 0);
    EXPECT_EQ (xml.getChildByName ("midiMappings")->getNumChildElements(), 0);
    EXPECT_TRUE (instance.manager.loadDefaultPresetOnFirstSave);

    instance.manager.saveStateToXml (nullptr, false);
    instance.manager.loadStateFromXml (nullptr, false);
    EXPECT_TRUE (instance.manager.loadDefaultPresetOnFirstSave);
}

// The first host save of an untouched instance loads the default preset first, so the saved state
// names it and holds its sequencer, while window settings such as the height are kept.
TEST_F (KXManagerTest, TheFirstHostSaveOfAnUntouchedInstanceLoadsTheDefaultPresetAndSavesItWhole)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;
    auto& library = instance.library();
    manager.setEditorHeight (900, false); // the window's size is not the sound

    auto first = hostState (manager);

    EXPECT_FALSE (manager.loadDefaultPresetOnFirstSave);
    EXPECT_EQ (library.getCurrentPresetName(), KXFactoryPresets::presetDefault);
    EXPECT_EQ (first->getStringAttribute ("loadedPreset"), KXFactoryPresets::presetDefault);
    EXPECT_EQ (first->getIntAttribute ("editor-h"), 900);

    // The state holds the sound that now plays, the default preset's.
    juce::XmlElement expectedSequencer ("sequencer");
    manager.sequencer->saveStateToXml (&expectedSequencer);
    ASSERT_NE (first->getChildByName ("sequencer"), nullptr);
    EXPECT_TRUE (first->getChildByName ("sequencer")->isEquivalentTo (&expectedSequencer, false));

    // A separate instance loads the default directly, giving an independent reference for the
    // sound the first save produced.
    KXTest::Instance reference;
    reference.library().loadPresetWithName (KXFactoryPresets::presetDefault);
    juce::XmlElement defaultSequencer ("sequencer");
    reference.manager.sequencer->saveStateToXml (&defaultSequencer);
    EXPECT_TRUE (expectedSequencer.isEquivalentTo (&defaultSequencer, false));

    library.loadPresetWithName ("Slow Wire");
    auto second = hostState (manager);
    EXPECT_EQ (library.getCurrentPresetName(), "Slow Wire") << "only the first save loads the default";
    EXPECT_EQ (second->getStringAttribute ("loadedPreset"), "Slow Wire");
}

// For each case of loaded, edited, or both, the first host save must leave the sound as the user
// left it and save exactly that. A fresh instance restored from the saved state must reproduce it.
TEST_F (KXManagerTest, TheFirstHostSaveKeepsWhatTheUserLoadedAndEdited)
{
    struct Case
    {
        const char* name;
        bool loadPreset;
        bool edit;
    };

    for (const auto& c : {Case{"a preset loaded and edited", true, true}, Case{"a preset loaded", true, false},
                          Case{"edits only", false, true}})
    {
        SCOPED_TRACE (c.name);
        KXTest::Instance instance;
        auto& manager = instance.manager;
        auto& sequencer = *manager.sequencer;

        if (c.loadPreset)
            instance.library().loadPresetWithName ("Slow Wire");

        const auto stepBefore = sequencer.getStep (0, 0);
        auto edited = stepBefore;
        // Choosing 6 when the step already has 5 repeats, and 5 otherwise, guarantees the edit
        // really changes the step.
        edited.numOfRepeats = static_cast<std::uint8_t> (stepBefore.numOfRepeats == 5 ? 6 : 5);

        if (c.edit)
        {
            sequencer.setDryWet (0.12, false);
            sequencer.setStep (0, 0, edited, false);
        }

        juce::XmlElement before ("sequencer");
        sequencer.saveStateToXml (&before);

        auto first = hostState (manager);

        juce::XmlElement after ("sequencer");
        sequencer.saveStateToXml (&after);
        EXPECT_TRUE (after.isEquivalentTo (&before, false)) << "the save changed the sound";
        ASSERT_NE (first->getChildByName ("sequencer"), nullptr);
        EXPECT_TRUE (first->getChildByName ("sequencer")->isEquivalentTo (&before, false));
        EXPECT_EQ (instance.library().getCurrentPresetName(), c.loadPreset ? "Slow Wire" : "");
        EXPECT_EQ (first->getStringAttribute ("loadedPreset"), c.loadPreset ? "Slow Wire" : "");

        if (c.edit)
        {
            EXPECT_NEAR (sequencer.dryWet, 0.12, hostPrecision);
            EXPECT_EQ (sequencer.getStep (0, 0), edited);
        }

        // A restore of what was saved gives the same sound in a new instance.
        KXTest::Instance restored;
        restored.manager.loadStateFromXml (first.get(), false);
        juce::XmlElement restoredSequencer ("sequencer");
        restored.manager.sequencer->saveStateToXml (&restoredSequencer);
        EXPECT_TRUE (restoredSequencer.isEquivalentTo (&before, false));
    }
}

// After a host restore, even one without a sequencer or preset name, a save never loads the
// default. The state then has no loadedPreset attribute but still holds a sequencer.
TEST_F (KXManagerTest, ARestoredStateIsNeverReplacedByTheDefault)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;

    auto xml = juce::parseXML ("<korlendaxis.vellip_State pv=\"1.0.6\" editor-h=\"700\" toolTipActive=\"1\"/>");
    manager.loadStateFromXml (xml.get(), false);
    auto saved = hostState (manager);

    EXPECT_EQ (instance.library().getCurrentPresetName(), "");
    EXPECT_FALSE (saved->hasAttribute ("loadedPreset"));
    EXPECT_NE (saved->getChildByName ("sequencer"), nullptr);
}

// Three threads share the instance: a host thread saving and restoring state and loading presets,
// an audio thread acting while holding the callback lock, and the message thread reading the
// library and saving presets. Over 150 rounds the host re-arms the first-save load 15 times and
// loads "Slow Wire" 22 times. The audio thread steps to the next preset 30 times and toggles the
// library 50 times.
TEST_F (KXManagerTest, HostStateAndTheAudioLockNeverDeadlock)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;
    auto& library = instance.library();
    constexpr int rounds = 150;
    std::atomic<int> finished{0};

    // The host saves and restores state, the first save included, and loads presets.
    std::thread host (
        [&]
        {
            for (int i = 0; i < rounds; ++i)
            {
                if (i % 10 == 0)
                    manager.loadDefaultPresetOnFirstSave = true;

                auto xml = hostState (manager);
                manager.loadStateFromXml (xml.get(), false);

                if (i % 7 == 0)
                    library.loadPresetWithName ("Slow Wire");
            }

            ++finished;
        });

    // The audio thread runs its MIDI-mapped actions under the callback lock.
    std::thread audio (
        [&]
        {
            for (int i = 0; i < rounds; ++i)
            {
                const juce::ScopedLock sl (instance.processor.getCallbackLock());
                manager.sequencer->setDryWet ((i % 10) / 10.0, false);

                if (i % 5 == 0)
                    library.loadNextPreset();

                if (i % 3 == 0)
                    manager.setShowLibrary (!manager.showLibrary, false);
            }

            ++finished;
        });

    // The window reads the library under its lock and saves presets.
    const auto deadline = juce::Time::getMillisecondCounter() + 120000;

    // The message thread keeps pumping until both workers have counted themselves finished, so
    // whatever they post to it is delivered while they run.
    for (int i = 0; finished < 2; ++i)
    {
        KXTest::pumpMessages();

        if (i % 50 == 0)
        {
            const juce::ScopedLock sl (library.libraryLock);
            // The factory presets were installed on start, so the list read under the library lock
            // must never be empty.
            EXPECT_FALSE (library.presetNames.isEmpty());
        }

        if (i % 200 == 0)
            library.savePreset ("Stress");

        if (i % 300 == 150)
            library.loadPresetWithName ("Stress");

        if (juce::Time::getMillisecondCounter() > deadline)
        {
            std::cerr << "host and audio threads did not finish: deadlock" << std::endl;
            std::abort();
        }

        // Sleeping 1 ms between passes leaves time for the other two threads.
        juce::Thread::sleep (1);
    }

    host.join();
    audio.join();
    // A last pump delivers anything posted after the loop ended, before the instance is destroyed.
    KXTest::pumpMessages();
}
