/*
 * Runs the shared processor, playhead, parameter and manager classes inside the test program,
 * which reports itself as the standalone app. Two small listeners count callbacks, so a test can
 * prove that no sync-to-host or parameter event fired. The tests show that the processor ignores a
 * host playhead for tempo and position, and that a value set on an exposed parameter reaches
 * neither its listeners nor its value. They also show that a saved state leaves the mappings out
 * of its root and that a load ignores root mappings.
 */
#include <gtest/gtest.h>

#include "engine/KXProcessor.h"
#include "foundation/KXGlobal.h"
#include "sequencer/KXExposedParameter.h"
#include "sequencer/KXSequencer.h"
#include "support/KXFakeHostPlayhead.h"
#include "support/KXTestHelpers.h"
#include "support/KXTestInstance.h"

// The shared classes as the standalone program sees them: no host to automate, follow or store
// the state, so no host parameters, the own transport only, and the MIDI mappings kept in the
// program's settings file instead of the state.
namespace
{
// Counts every sync-to-host notification whatever its value, so any call at all shows up.
struct SyncEvents : KXPlayhead::Listener
{
    void syncToHostChanged (bool) override { ++count; }
    int count = 0;
};

// Counts value and gesture callbacks together, so one zero rules out both kinds.
struct ParameterEvents : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float) override { ++count; }
    void parameterGestureChanged (int, bool) override { ++count; }
    int count = 0;
};
} // namespace

TEST (KXStandaloneBehaviour, TheTestProgramRunsAsTheStandaloneProgram)
{
    // The remaining tests describe the standalone program, so they mean nothing unless this holds.
    ASSERT_TRUE (juce::JUCEApplicationBase::isStandaloneApp());
}

TEST (KXStandaloneBehaviour, TheProcessorRegistersNoHostParameterAndItsPlayheadNeverSynchronises)
{
    KXTest::Instance instance;
    auto& playhead = instance.processor.playhead;
    EXPECT_TRUE (instance.processor.getParameters().isEmpty());

    EXPECT_FALSE (playhead.isSyncToHost());
    EXPECT_EQ (playhead.getTempo(), 120.0);
    EXPECT_EQ (playhead.getSampleRate(), 44100.0);
    EXPECT_FALSE (playhead.isPlaying());
    EXPECT_EQ (playhead.getSamplePosition(), 0);

    SyncEvents events;
    playhead.addListener (&events);
    // Both forms of setSyncToHost and setDefaults are tried, then messages are pumped so that an
    // asynchronously posted notification would also be counted.
    playhead.setSyncToHost (true, false);
    playhead.setSyncToHost (true, true);
    playhead.setDefaults();
    KXTest::pumpMessages();
    playhead.removeListener (&events);

    EXPECT_FALSE (playhead.isSyncToHost());
    EXPECT_EQ (events.count, 0);
}

TEST (KXStandaloneBehaviour, BlocksRunTheOwnTransportWhateverAHostPlayheadSays)
{
    KXTest::Instance instance;
    auto& processor = instance.processor;
    auto& playhead = processor.playhead;
    KXTest::FakeHostPlayhead host;
    // The host reports playing, with values that differ from the playhead defaults checked above.
    host.play (90.0, 44100 * 10);
    processor.setPlayHead (&host);
    processor.prepareToPlay (44100.0, 512);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    buffer.clear();
    processor.processBlock (buffer, midi);

    EXPECT_FALSE (playhead.isPlaying());
    EXPECT_EQ (playhead.getTempo(), 120.0);

    playhead.setTempo (100.0, false);
    playhead.setPlaying (true, false);
    // Two blocks of 512 must move the position on by exactly 1024: a start of 0 gives 1024. This
    // shows that the own transport counts every processed sample.
    const auto start = playhead.getSamplePosition();
    processor.processBlock (buffer, midi);
    processor.processBlock (buffer, midi);

    EXPECT_TRUE (playhead.isPlaying());
    EXPECT_EQ (playhead.getTempo(), 100.0);
    EXPECT_EQ (playhead.getSamplePosition(), start + 1024);

    // Stopping the host must not stop the own transport either.
    host.stop();
    processor.processBlock (buffer, midi);
    EXPECT_TRUE (playhead.isPlaying());
    // The fake host is a local, so it is detached before it goes out of scope.
    processor.setPlayHead (nullptr);
}

TEST (KXStandaloneBehaviour, ASettingChangedFromTheWindowIsReportedToNoHost)
{
    KXTest::Instance instance;
    auto& sequencer = *instance.manager.sequencer;

    // A parameter as the plug-ins would register it: nothing reaches it.
    std::unique_ptr<KXExposedParameter> parameter (sequencer.getDryWetParameter());
    ParameterEvents events;
    parameter->addListener (&events);
    const auto before = parameter->getValue();

    // The new value lies on the other side of 0.5 from the current one, so it always differs: 0.8
    // leads to 0.25 and 0.2 to 0.75.
    KXManager::setExposedParameterValue (parameter.get(), before > 0.5f ? 0.25f : 0.75f);
    KXTest::pumpMessages();

    EXPECT_EQ (events.count, 0);
    EXPECT_EQ (parameter->getValue(), before);
    parameter->removeListener (&events);
}

TEST (KXStandaloneBehaviour, TheStateHasNoMappingsAtItsRootAndIsWrittenWholeFromTheFirstSave)
{
    KXTest::Instance instance;
    auto& manager = instance.manager;
    manager.libraryManager->loadPresetWithName ("Freak Break");
    manager.midiMappingsManager->armLearn ("WET");
    ASSERT_TRUE (manager.midiMappingsManager->completeLearn (7));

    juce::XmlElement state (KXGlobal::stateXmlTag);
    manager.saveStateToXml (&state, false);

    // There is no midiMappings child at the root, even though WET was just learned on controller
    // 7.
    EXPECT_EQ (state.getChildByName ("midiMappings"), nullptr);
    EXPECT_NE (state.getChildByName ("sequencer"), nullptr);
    EXPECT_EQ (state.getStringAttribute ("loadedPreset"), "Freak Break");
    EXPECT_EQ (manager.libraryManager->getCurrentPresetName(), "Freak Break");
    // editor-h is present already on this first save.
    EXPECT_TRUE (state.hasAttribute ("editor-h"));

    // Mappings at the root of a state are not the program's: its own come from the settings.
    juce::XmlElement other (KXGlobal::stateXmlTag);
    // Builds a state whose root holds a mapping of GATE to controller 9.
    other.createNewChildElement ("midiMappings")
        ->createNewChildElement ("Map")
        ->createNewChildElement ("M")
        ->setAttribute ("name", "GATE");
    other.getChildByName ("midiMappings")->getChildByName ("Map")->getChildByName ("M")->setAttribute ("cc", 9);
    manager.loadStateFromXml (&other, false);

    // After loading, WET is still on 7 and GATE stays unmapped at -1. So the root mappings were
    // ignored, and the earlier ones were not cleared.
    EXPECT_EQ (manager.midiMappingsManager->getControllerNumber ("WET"), 7);
    EXPECT_EQ (manager.midiMappingsManager->getControllerNumber ("GATE"), -1);
}
