/*
 * Tests for the settings panel, built over a fresh test instance whose manager, sequencer and MIDI
 * mappings it reads from and writes to. The tests check the controls against the models at
 * construction and after the models change, and that choices made in the panel reach the models,
 * including across threads and through real desktop clicks. They also check the panel's effect on
 * MIDI handed to the processor, the column layout at several sizes, and the painting both alone
 * and inside the editor. Some tests register listeners on the sequencer and remove them before
 * returning.
 */
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "editor/KXEditor.h"
#include "editor/KXEditorTestSupport.h"
#include "editor/KXSettingsPanel.h"
#include "foundation/KXGlobal.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXMidiMapping.h"
#include "support/KXTestInstance.h"

namespace
{
/** Counts the sequencer's root-note notifications. */
struct RootNoteEvents : KXSequencer::Listener
{
    // Keeps every reported index in arrival order, so an empty vector means no notification
    // arrived.
    void triggerRootNoteChanged (int index) override { indexes.push_back (index); }
    std::vector<int> indexes;
};

/** What the sequencer reports of the density pads. */
struct PadEvents : KXSequencer::Listener
{
    // Stores each report as a (pad, pressed) pair in arrival order, so a press and a release of
    // pad 3 read {3, true}, {3, false}.
    void momentaryDensityChanged (int pad, bool pressed) override { events.emplace_back (pad, pressed); }
    std::vector<std::pair<int, bool>> events;
};

struct SettingsPanelTest : ::testing::Test
{
    // The destructor body runs before the members are destroyed, so messages queued during a test
    // are pumped while the instance and its manager still exist.
    ~SettingsPanelTest() override { KXTest::pumpMessages(); }

    /** A host state that holds only the trigger root note, as the host hands it back. */
    juce::MemoryBlock hostStateWithRootNote (int index)
    {
        // The root element takes the global state tag and carries only the triggerRootNote
        // attribute; no other setting is present.
        juce::XmlElement state (KXGlobal::stateXmlTag);
        state.setAttribute ("triggerRootNote", index);
        juce::MemoryBlock data;
        // Wraps the XML in JUCE's binary form, the shape of a block a host passes back to
        // setStateInformation.
        juce::AudioProcessor::copyXmlToBinary (state, data);
        return data;
    }

    void restore (const juce::MemoryBlock& data)
    {
        // setStateInformation takes an int size, so the block's size_t size is narrowed.
        instance.processor.setStateInformation (data.getData(), static_cast<int> (data.getSize()));
    }

    // Members are initialised in declaration order, so the instance exists before the three
    // references below bind to its parts.
    KXTest::Instance instance;
    KXManager& manager = instance.manager;
    // Dereferences the manager's sequencer pointer, which must be set once the instance is built.
    KXSequencer& sequencer = *manager.sequencer;
    KXMidiMappingsManager& mappings = *manager.midiMappingsManager;
};
} // namespace

TEST_F (SettingsPanelTest, ShowsTheModelsAtConstructionAndFollowsThem)
{
    // The models are set before the panel exists, so the checks below show what the constructor
    // reads.
    manager.setToolTipsActive (false);
    sequencer.setTriggerRootNoteIndex (5);
    mappings.setIgnoreMidiInputActive (true);

    KXSettingsPanel panel (manager);
    EXPECT_EQ (panel.toolTipsButton->getButtonText(), "OFF");
    EXPECT_FALSE (panel.toolTipsButton->getToggleState());
    EXPECT_EQ (panel.ignoreMidiInputButton->getButtonText(), "ON");
    EXPECT_TRUE (panel.ignoreMidiInputButton->getToggleState());
    // Item ids are the root-note index plus one: index 5 gives id 6 and the text "C5".
    EXPECT_EQ (panel.triggerRootComboBox->getSelectedId(), 6);
    EXPECT_EQ (panel.triggerRootComboBox->getText(), "C5");

    // No messages are pumped here, so the panel must follow these changes synchronously.
    manager.setToolTipsActive (true);
    mappings.setIgnoreMidiInputActive (false);
    EXPECT_EQ (panel.toolTipsButton->getButtonText(), "ON");
    EXPECT_TRUE (panel.toolTipsButton->getToggleState());
    EXPECT_EQ (panel.ignoreMidiInputButton->getButtonText(), "OFF");
    EXPECT_FALSE (panel.ignoreMidiInputButton->getToggleState());

    EXPECT_FLOAT_EQ (panel.textButtonLAF.fontPercent, 25.0f);
    EXPECT_EQ (panel.textButtonLAF.onColour, KXColours::buttonActive);
    EXPECT_EQ (panel.textButtonLAF.offColour, KXColours::selectedItem);
    // The two toggle buttons share one look-and-feel owned by the panel; the combo box uses a
    // separate one.
    EXPECT_EQ (&panel.toolTipsButton->getLookAndFeel(), &panel.textButtonLAF);
    EXPECT_EQ (&panel.ignoreMidiInputButton->getLookAndFeel(), &panel.textButtonLAF);
    EXPECT_EQ (&panel.triggerRootComboBox->getLookAndFeel(), &panel.comboBoxLAF);

    EXPECT_EQ (panel.tooltipLabel->getText(), "TOOLTIP");
    EXPECT_EQ (panel.triggerRootLabel->getText(), "TRIGGER ROOT");
    EXPECT_EQ (panel.ignoreMidiInputLabel->getText(), "IGNORE MIDI INPUT");
    EXPECT_EQ (panel.audioDeviceLabel->getText(), "AUDIO DEVICE");
    EXPECT_EQ (panel.midiInputLabel->getText(), "MIDI INPUT");

    for (auto* label : {panel.tooltipLabel.get(), panel.triggerRootLabel.get(), panel.ignoreMidiInputLabel.get(),
                        panel.audioDeviceLabel.get(), panel.midiInputLabel.get()})
    {
        bool clicks = true, childClicks = true;
        label->getInterceptsMouseClicks (clicks, childClicks);
        // Neither the label nor its children take clicks, which is why a click on a caption
        // changes nothing in the tooltip test.
        EXPECT_FALSE (clicks || childClicks);
        EXPECT_EQ (label->findColour (juce::Label::textColourId), KXColours::whiteInactiveText);
        EXPECT_EQ (label->getJustificationType(), juce::Justification::centredBottom);
    }
}

TEST_F (SettingsPanelTest, RootNoteItemsMapToIndexesBothWays)
{
    KXSettingsPanel panel (manager);
    auto& box = *panel.triggerRootComboBox;
    // Six items, ids 1 to 6, with texts C0 to C5.
    ASSERT_EQ (box.getNumItems(), 6);

    for (int index = 0; index < 6; ++index)
    {
        EXPECT_EQ (box.getItemId (index), index + 1);
        EXPECT_EQ (box.getItemText (index), "C" + juce::String (index));

        sequencer.setTriggerRootNoteIndex (index);
        EXPECT_EQ (box.getSelectedId(), index + 1);
    }

    // A choice in the box arrives asynchronously, as it does from the box's menu.
    for (const int id : {1, 4, 6, 3})
    {
        // With asynchronous notification the choice only reaches the sequencer once messages are
        // pumped; id 4, for instance, sets index 3.
        box.setSelectedId (id, juce::sendNotificationAsync);
        KXTest::pumpMessages();
        EXPECT_EQ (sequencer.triggerRootNoteIndex.get(), id - 1);
        EXPECT_EQ (box.getSelectedId(), id);
    }

    RootNoteEvents events;
    sequencer.listeners.add (&events);

    // The item already selected, and an empty selection, change nothing.
    box.setSelectedId (3, juce::sendNotificationSync);
    box.setSelectedId (0, juce::sendNotificationSync);
    KXTest::pumpMessages();
    EXPECT_EQ (sequencer.triggerRootNoteIndex.get(), 2);
    EXPECT_TRUE (events.indexes.empty());

    sequencer.listeners.remove (&events);
}

TEST_F (SettingsPanelTest, TwoRestoresInOneTurnOfTheMessageLoopLeaveTheNewerRootNote)
{
    KXSettingsPanel panel (manager);
    // Two blocks holding root indexes 2 and 4, which the box shows as ids 3 and 5.
    const auto rootC2 = hostStateWithRootNote (2);
    const auto rootC4 = hostStateWithRootNote (4);

    // The host restores once on the message thread and once more from its own thread before the
    // message loop turns; the box must not hand the first value back over the second.
    for (int round = 0; round < 3; ++round)
    {
        restore (rootC2);
        // The second restore runs on another thread and is joined before the pump, so both are
        // done before any queued update from the first restore is delivered.
        std::thread host ([this, &rootC4] { restore (rootC4); });
        host.join();
        KXTest::pumpMessages();

        // The newer restore wins: index 4, shown as id 5. Three rounds repeat the same order each
        // time.
        EXPECT_EQ (sequencer.triggerRootNoteIndex.get(), 4);
        EXPECT_EQ (panel.triggerRootComboBox->getSelectedId(), 5);
    }
}

TEST_F (SettingsPanelTest, TheTooltipsToggleSwitchesTheWindowsTooltips)
{
    KX_SKIP_WITHOUT_DISPLAY();

    manager.setToolTipsActive (false);
    KXSettingsPanel panel (manager);
    // The window is 1067 by 732, the size the editor gives the panel, so the controls sit where
    // the first layout case puts them.
    KXTest::PanelWindow window (panel, {40, 40, 1067, 732});
    KXTest::DesktopMouse mouse{window};

    mouse.click (*panel.toolTipsButton);
    // A real click toggles the manager's flag and updates the button's state and text.
    EXPECT_TRUE (manager.toolTipsActive);
    EXPECT_TRUE (panel.toolTipsButton->getToggleState());
    EXPECT_EQ (panel.toolTipsButton->getButtonText(), "ON");

    mouse.click (*panel.toolTipsButton);
    EXPECT_FALSE (manager.toolTipsActive);
    EXPECT_FALSE (panel.toolTipsButton->getToggleState());
    EXPECT_EQ (panel.toolTipsButton->getButtonText(), "OFF");

    // The caption above the toggle lets the click through to nothing: the state stays.
    mouse.click (*panel.tooltipLabel);
    EXPECT_FALSE (manager.toolTipsActive);
}

TEST_F (SettingsPanelTest, IgnoringMidiInputSilencesTriggerNotesButNotLearnedControls)
{
    KX_SKIP_WITHOUT_DISPLAY();

    auto& processor = instance.processor;
    // Prepares the processor at 44100 Hz with 512-sample blocks before any block is processed.
    processor.prepareToPlay (44100.0, 512);
    PadEvents pads;
    sequencer.listeners.add (&pads);
    // Maps controller 20 to the WET parameter, so that controller changes dryWet even while MIDI
    // input is ignored.
    KXTest::mapController (mappings, "WET", 20);

    const auto playPadAndController = [&] (int wetValue)
    {
        juce::MidiBuffer midi;
        // Uses the sequencer's own note for pad 3 rather than a fixed number.
        const auto note = sequencer.triggerNotes[3].get();
        // Note on at sample 0, controller at 1 and note off at 2, all inside the 64-sample buffer
        // below.
        midi.addEvent (juce::MidiMessage::noteOn (1, note, static_cast<juce::uint8> (100)), 0);
        midi.addEvent (juce::MidiMessage::controllerEvent (1, 20, wetValue), 1);
        midi.addEvent (juce::MidiMessage::noteOff (1, note), 2);
        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        // Holds the processor's callback lock while processing, as an audio callback would.
        const juce::ScopedLock sl (processor.getCallbackLock());
        processor.processBlock (buffer, midi);
    };

    KXSettingsPanel panel (manager);
    KXTest::PanelWindow window (panel, {40, 40, 1067, 732});
    KXTest::DesktopMouse mouse{window};

    mouse.click (*panel.ignoreMidiInputButton);
    EXPECT_TRUE (mappings.ignoreMidiInputActive);
    EXPECT_EQ (panel.ignoreMidiInputButton->getButtonText(), "ON");

    // With input ignored, the pad note produces no events, while controller value 0 sets dryWet to
    // 0.0.
    playPadAndController (0);
    KXTest::pumpMessages();
    EXPECT_TRUE (pads.events.empty());
    EXPECT_EQ (sequencer.dryWet.get(), 0.0);

    mouse.click (*panel.ignoreMidiInputButton);
    EXPECT_FALSE (mappings.ignoreMidiInputActive);
    EXPECT_EQ (panel.ignoreMidiInputButton->getButtonText(), "OFF");

    playPadAndController (127);
    KXTest::pumpMessages();
    // With input followed again, pad 3 reports a press then a release, and controller value 127
    // sets dryWet to 1.0.
    EXPECT_EQ (pads.events, (std::vector<std::pair<int, bool>>{{3, true}, {3, false}}));
    EXPECT_EQ (sequencer.dryWet.get(), 1.0);

    sequencer.listeners.remove (&pads);
}

TEST_F (SettingsPanelTest, LaysTheColumnOutAtTwoSizesAndNeverNegative)
{
    KXSettingsPanel panel (manager);

    struct Case
    {
        int width, height;
        int x, columnWidth, rowHeight, ignoreY, rootY, toolTipsY, captionOffset;
    };

    // The column is centred, its width being the width minus 2x: at 800 by 549 (three quarters of
    // full size) x is 229, so the width is 342. At width 2 the width is 0, and at height 0 every
    // height and offset is 0.
    for (const auto& c :
         {Case{1067, 732, 305, 457, 40, 233, 319, 402, -44}, Case{800, 549, 229, 342, 30, 175, 239, 302, -33},
          Case{2, 732, 1, 0, 40, 233, 319, 402, -44}, Case{1067, 0, 305, 457, 0, 0, 0, 0, 0}})
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        panel.setSize (c.width, c.height);

        EXPECT_EQ (panel.ignoreMidiInputButton->getBounds(),
                   juce::Rectangle<int> (c.x, c.ignoreY, c.columnWidth, c.rowHeight));
        EXPECT_EQ (panel.triggerRootComboBox->getBounds(),
                   juce::Rectangle<int> (c.x, c.rootY, c.columnWidth, c.rowHeight));
        EXPECT_EQ (panel.toolTipsButton->getBounds(),
                   juce::Rectangle<int> (c.x, c.toolTipsY, c.columnWidth, c.rowHeight));
        // Each caption has its control's x, width and height and sits captionOffset pixels above
        // it, -44 at full size.
        EXPECT_EQ (panel.ignoreMidiInputLabel->getBounds(),
                   panel.ignoreMidiInputButton->getBounds().translated (0, c.captionOffset));
        EXPECT_EQ (panel.triggerRootLabel->getBounds(),
                   panel.triggerRootComboBox->getBounds().translated (0, c.captionOffset));
        EXPECT_EQ (panel.tooltipLabel->getBounds(), panel.toolTipsButton->getBounds().translated (0, c.captionOffset));
        if (c.height > 0)
        {
            // The caption font scales with height: 732 × 0.016542 is about 12.11. At height 0 this
            // check is skipped.
            EXPECT_FLOAT_EQ (panel.tooltipLabel->getFont().getHeight(), (float) c.height * 0.016542f);
        }
        // The audio device and MIDI input captions get empty bounds at every size tested.
        EXPECT_TRUE (panel.audioDeviceLabel->getBounds().isEmpty());
        EXPECT_TRUE (panel.midiInputLabel->getBounds().isEmpty());
    }
}

TEST_F (SettingsPanelTest, PaintsItsControlsAtTwoSizes)
{
    manager.setToolTipsActive (false);
    // Fixed model values keep the kept snapshots comparable between runs.
    sequencer.setTriggerRootNoteIndex (3);
    KXSettingsPanel panel (manager);

    for (const auto& size : {juce::Point<int> (1067, 732), juce::Point<int> (800, 549)})
    {
        panel.setSize (size.x, size.y);
        const auto image = KXTest::paintOnBackdrop (panel);
        // Each snapshot's name carries the size it was painted at.
        KXTest::keepSnapshot (image, "settings_panel_" + juce::String (size.x) + "x" + juce::String (size.y));

        // Each caption leaves pale text above its control.
        for (auto* label : {panel.ignoreMidiInputLabel.get(), panel.triggerRootLabel.get(), panel.tooltipLabel.get()})
            EXPECT_GT (KXTest::countPixels (image, label->getBounds(),
                                            [] (juce::Colour c) { return c.getBrightness() > 0.8f; }),
                       20);
    }
}

TEST_F (SettingsPanelTest, TheWindowShowsItAsExtraPanelTwo)
{
    KXEditor editor (instance.processor);
    EXPECT_FALSE (editor.settingsPanel->isVisible());

    // Choosing the settings extra panel shows it and hides the info and control panels.
    manager.setExtraPanel (KXExtraPanel::settings);
    EXPECT_TRUE (editor.settingsPanel->isVisible());
    EXPECT_FALSE (editor.infoPanel->isVisible());
    EXPECT_FALSE (editor.controlPanel->isVisible());
    // The panel sits 68 pixels down in the editor at 1067 by 732, the same size as the first
    // layout case, so the tooltip button lands at 305, 402, 457 by 40.
    EXPECT_EQ (editor.settingsPanel->getBounds(), juce::Rectangle<int> (0, 68, 1067, 732));
    EXPECT_EQ (editor.settingsPanel->toolTipsButton->getBounds(), juce::Rectangle<int> (305, 402, 457, 40));

    // The snapshot covers the whole editor, so the panel-relative label bounds are shifted down by
    // 68 before pixels are counted.
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    KXTest::keepSnapshot (image, "window_settings_panel");

    for (auto* label : {editor.settingsPanel->ignoreMidiInputLabel.get(), editor.settingsPanel->triggerRootLabel.get(),
                        editor.settingsPanel->tooltipLabel.get()})
        EXPECT_GT (KXTest::countPixels (image, label->getBounds() + juce::Point<int> (0, 68),
                                        [] (juce::Colour c) { return c.getBrightness() > 0.8f; }),
                   20);
}
