/*
 * Tests the standalone settings panel's audio-device box and MIDI-input list against a fake device
 * manager with three fake types: one that scans its outputs once, one holding a device named
 * "Broken B", and one with sixty devices. SetUp deletes stored settings, builds a fresh holder and
 * points the panel at the fake manager. TearDown points it back at the holder's own manager before
 * the holder is destroyed. Tests reach straight into the panel's members. They publish MIDI lists
 * by writing the watcher's list and calling its listeners, and they check layout and painting by
 * exact bounds and pixel comparisons.
 */
#include <gtest/gtest.h>

#include "editor/KXEditor.h"
#include "editor/KXSettingsPanel.h"
#include "foundation/KXColours.h"
#include "standalone/KXFakeAudioDevices.h"
#include "standalone/KXStandaloneHolder.h"
#include "standalone/KXStandaloneTestSupport.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXImageChecks.h"
#include "support/KXTestInstance.h"
#include "tools/KXPngFile.h"

// The settings panel's device box and MIDI-input list, as the standalone program shows them.
namespace
{
/** A device manager that knows only the given fake device types. The first type scans once, as
    some of the system's do, from the outputs plugged in at the time. */
class FakeDeviceManager : public juce::AudioDeviceManager
{
public:
    // The order of the types fixes the box's ID blocks: Fake A numbers from 1, Fake B from 49 and
    // Fake C from 97, since the panel gives each type 48 IDs.
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override
    {
        // A test adds "A4" to pluggedOutputs after the start and expects it to be listed only
        // after the panel is shown again.
        types.add (new KXTest::ScanOnceAudioDeviceType ("Fake A", pluggedOutputs));
        // "Broken B" becomes ID 51 in the box, the device the tests select and expect not to open.
        types.add (new KXTest::FakeAudioDeviceType ("Fake B", {"B1", "B2", "Broken B"}));

        // Sixty devices, more than the 48 IDs one type gets, so the box lists only C1 to C48.
        juce::StringArray many;
        for (int i = 1; i <= 60; ++i)
            many.add ("C" + juce::String (i));
        types.add (new KXTest::FakeAudioDeviceType ("Fake C", many));
    }

    // The outputs the scan-once type reports; tests add and remove "A4" here.
    juce::StringArray pluggedOutputs{"A1", "A2", "A3"};
};

/** The box's entries in menu order: headings as "# name", items as "id name". */
juce::StringArray boxEntries (juce::ComboBox& box)
{
    juce::StringArray entries;

    // Walks the whole root menu, including the type headings; a heading gives "# Fake A", an item
    // gives "1 A1".
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        entries.add (item.isSectionHeader ? "# " + item.text : juce::String (item.itemID) + " " + item.text);
    }

    return entries;
}

/** How many pixels of the area differ between two images of the same size. */
int differingPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;

    // Both images must cover the area; closeTo decides whether two pixels count as the same.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (!KXTest::closeTo (a.getPixelAt (x, y), b.getPixelAt (x, y)))
                ++count;

    return count;
}

class KXStandaloneSettingsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Removing settings before the holder is built makes it start as on a machine where the
        // program never ran.
        KXTest::removeSettings();
        holder = std::make_unique<KXStandaloneHolder>();
        panel = holder->editor->settingsPanel.get();

        // The holder's own device manager offers this machine's devices; the panel is pointed at
        // fake ones.
        devices.initialiseWithDefaultDevices (0, 2);
        panel->deviceManager = &devices;
    }

    void TearDown() override
    {
        // The panel is owned by the holder's editor, so its pointer is set back to the holder's
        // own manager before the holder goes.
        panel->deviceManager = &holder->deviceManager;
        holder.reset();
        // Drains messages posted during destruction before the next test's SetUp runs.
        KXTest::pumpMessages();
    }

    /** The device watcher publishes a new list of MIDI inputs, as its poll does. */
    void publishMidiInputs (const juce::Array<juce::MidiDeviceInfo>& inputs)
    {
        // Sets the list first and then calls every listener synchronously, so the panel sees the
        // new list at once, as after a poll.
        auto& watcher = holder->manager->midiManager;
        watcher.inputDevices = inputs;
        watcher.listeners.call ([] (KXMidiManager::Listener& l) { l.midiInputsUpdated(); });
    }

    // Declared before holder, so it is destroyed after it and outlives the panel that points at
    // it.
    FakeDeviceManager devices;
    std::unique_ptr<KXStandaloneHolder> holder;
    // Owned by the holder's editor; valid only while holder exists.
    KXSettingsPanel* panel = nullptr;
};
} // namespace

TEST_F (KXStandaloneSettingsPanelTest, TheHolderHandsItselfOverAndTheStandaloneControlsExist)
{
    EXPECT_EQ (panel->standaloneHolder, holder.get());
    ASSERT_NE (panel->audioDeviceComboBox, nullptr);
    ASSERT_NE (panel->midiInputsListBox, nullptr);
    EXPECT_EQ (panel->midiInputsListBox->getName(), "midiInputs");
    EXPECT_EQ (panel->midiInputsListBox->getModel(), panel->midiInputsListModel.get());
}

TEST_F (KXStandaloneSettingsPanelTest, DevicesAreListedByTypeWithFortyEightIdsEachAndTheOpenOneIsSelected)
{
    panel->refreshAudioDevices();
    auto& box = *panel->audioDeviceComboBox;

    juce::StringArray expected{"# Fake A", "1 A1",  "2 A2",        "3 A3",    "# Fake B",
                               "49 B1",    "50 B2", "51 Broken B", "# Fake C"};
    // Fake C fills IDs 97 to 144 with C1 to C48; C49 to C60 get no entry.
    for (int i = 1; i <= KXSettingsPanel::maxDevicesPerType; ++i)
        expected.add (juce::String (96 + i) + " C" + juce::String (i));

    EXPECT_EQ (boxEntries (box).joinIntoString ("|"), expected.joinIntoString ("|"));
    EXPECT_EQ (panel->deviceTypeNames, juce::StringArray ({"Fake A", "Fake B", "Fake C"}));
    // ID 1 is A1, which SetUp's default initialisation opened.
    EXPECT_EQ (box.getSelectedId(), 1);

    struct Choice
    {
        int id;
        const char* type;
        const char* device;
    };

    // The 48th device of the third type is ID 48 + 48·2.
    for (const auto& choice : {Choice{50, "Fake B", "B2"}, Choice{144, "Fake C", "C48"}, Choice{2, "Fake A", "A2"}})
    {
        box.setSelectedId (choice.id, juce::sendNotificationSync);
        EXPECT_EQ (devices.getCurrentAudioDeviceType(), choice.type);
        ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
        EXPECT_EQ (devices.getCurrentAudioDevice()->getName(), choice.device);
        EXPECT_EQ (box.getSelectedId(), choice.id);
    }
}

TEST_F (KXStandaloneSettingsPanelTest, ADeviceThatDoesNotOpenIsNotShownAsChosen)
{
    panel->refreshAudioDevices();
    auto& box = *panel->audioDeviceComboBox;

    // ID 51 is Fake B's third device, "Broken B".
    box.setSelectedId (51, juce::sendNotificationSync);

    const auto* open = devices.getCurrentAudioDevice();
    EXPECT_TRUE (open == nullptr || open->getName() != "Broken B");
    EXPECT_NE (box.getSelectedId(), 51);
    // A selection of 0 must go with no open device, and any other selection with an open one.
    EXPECT_EQ (box.getSelectedId() == 0, open == nullptr);

    devices.closeAudioDevice();
    panel->refreshAudioDevices();
    EXPECT_EQ (box.getSelectedId(), 0);
    // Headings are not items: 3 from Fake A, 3 from Fake B and 48 from Fake C give 54.
    EXPECT_EQ (box.getNumItems(), 3 + 3 + 48);
}

TEST_F (KXStandaloneSettingsPanelTest, ShowingThePanelRescansTheDevices)
{
    auto& manager = *holder->manager;
    panel->refreshAudioDevices();
    ASSERT_EQ (panel->audioDeviceComboBox->getNumItems(), 54);

    // Pointing the panel at the holder's own manager makes the type count below that of this
    // machine, not the three fakes.
    panel->deviceManager = &holder->deviceManager;
    // Showing the settings panel must rescan by itself; no refresh is called after this.
    manager.setExtraPanel (KXExtraPanel::settings);

    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->deviceTypeNames.size(), holder->deviceManager.getAvailableDeviceTypes().size());
    manager.setExtraPanel (KXExtraPanel::none);
}

TEST_F (KXStandaloneSettingsPanelTest, AnOutputPluggedInAfterTheStartIsListedAtTheNextShowingAndOpens)
{
    auto& manager = *holder->manager;
    auto& box = *panel->audioDeviceComboBox;

    // Playing through the type that scans once, and through another type while it changes.
    struct Start
    {
        juce::String type, device;
        int id;
    };

    // The first pass plays through the scan-once type, and the second plays through Fake B while
    // Fake A's list grows.
    for (const auto& start : {Start{"Fake A", "A1", 1}, Start{"Fake B", "B1", 49}})
    {
        SCOPED_TRACE (start.device);
        // Clears the "A4" left by the first pass, so each pass starts with three outputs.
        devices.pluggedOutputs.removeString ("A4");
        juce::AudioDeviceManager::AudioDeviceSetup setup;
        setup.outputDeviceName = start.device;
        devices.setCurrentAudioDeviceType (start.type, true);
        // An empty error string means the device opened.
        ASSERT_EQ (devices.setAudioDeviceSetup (setup, true), juce::String());

        manager.setExtraPanel (KXExtraPanel::settings);
        ASSERT_EQ (boxEntries (box).joinIntoString ("|").upToFirstOccurrenceOf ("|# Fake B", false, false),
                   "# Fake A|1 A1|2 A2|3 A3");

        auto* playing = devices.getCurrentAudioDevice();
        ASSERT_NE (playing, nullptr);
        ASSERT_EQ (playing->getName(), start.device);

        // The new output is invisible until the panel is hidden and shown again.
        devices.pluggedOutputs.add ("A4");
        manager.setExtraPanel (KXExtraPanel::none);
        manager.setExtraPanel (KXExtraPanel::settings);

        EXPECT_EQ (boxEntries (box).joinIntoString ("|").upToFirstOccurrenceOf ("|# Fake B", false, false),
                   "# Fake A|1 A1|2 A2|3 A3|4 A4");
        EXPECT_EQ (panel->deviceTypeNames, juce::StringArray ({"Fake A", "Fake B", "Fake C"}));

        // The scan leaves the device that plays, and the type it plays through, alone.
        EXPECT_EQ (devices.getCurrentAudioDevice(), playing);
        EXPECT_TRUE (playing->isPlaying());
        EXPECT_EQ (box.getSelectedId(), start.id);

        // ID 4 is Fake A's fourth device, the "A4" just plugged in.
        box.setSelectedId (4, juce::sendNotificationSync);
        ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
        EXPECT_EQ (devices.getCurrentAudioDevice()->getName(), "A4");
        EXPECT_TRUE (devices.getCurrentAudioDevice()->isPlaying());
        EXPECT_EQ (box.getSelectedId(), 4);

        // The other devices of the type that learned of A4 still open.
        box.setSelectedId (2, juce::sendNotificationSync);
        ASSERT_NE (devices.getCurrentAudioDevice(), nullptr);
        EXPECT_EQ (devices.getCurrentAudioDevice()->getName(), "A2");
        manager.setExtraPanel (KXExtraPanel::none);
    }
}

TEST_F (KXStandaloneSettingsPanelTest, AMidiInputReplacedByAnotherIsShownInItsRowAndTheClickActsOnIt)
{
    KX_SKIP_WITHOUT_DISPLAY();

    /** Records the device each click acts on. */
    struct RecordingModel : KXSettingsPanel::MidiInputsListModel
    {
        using MidiInputsListModel::MidiInputsListModel;

        void listBoxItemClicked (int row, const juce::MouseEvent& e) override
        {
            clicked.add (midiManager->inputDevices[row].name);
            MidiInputsListModel::listBoxItemClicked (row, e);
        }

        juce::StringArray clicked;
    };

    auto& manager = *holder->manager;
    auto& list = *panel->midiInputsListBox;
    // Replaces the panel's own model for this test; it is put back near the end, before this model
    // goes out of scope.
    RecordingModel model (panel, &manager.midiManager);
    list.setModel (&model);
    publishMidiInputs (
        {juce::MidiDeviceInfo ("Quillon Keys 49", "no-such-1"), juce::MidiDeviceInfo ("Pad Box", "no-such-2")});

    KXTest::HeadlessWindow window;
    window.setBounds (holder->editor->getLocalBounds());
    window.addAndMakeVisible (*holder->editor);
    window.show();
    manager.setExtraPanel (KXExtraPanel::settings);
    auto& peer = *window.getHeadlessPeer();
    // A first paint, so that later paints only redraw what changed.
    peer.paintScreen();

    // One controller unplugged and another plugged in between two polls: the count stays.
    publishMidiInputs (
        {juce::MidiDeviceInfo ("Marrow Drum Pads", "no-such-3"), juce::MidiDeviceInfo ("Pad Box", "no-such-2")});
    // screen is what the peer redrew after the change, and painted is a fresh full snapshot; a row
    // that was not redrawn with its new device differs between them.
    const auto screen = peer.paintScreen().createCopy();
    const auto painted = window.createComponentSnapshot (window.getLocalBounds(), true, 1.0f);

    for (int row : {0, 1})
    {
        // Converts the row's rectangle from the list's coordinates into the window's, which both
        // images use.
        const auto area = window.getLocalArea (&list, list.getRowPosition (row, true));
        ASSERT_FALSE (area.isEmpty());
        EXPECT_EQ (differingPixels (screen, painted, area), 0) << "row " << row << " shows what it stands for";
    }

    KXTest::DesktopMouse mouse (window);
    mouse.moveTo (list, list.getRowPosition (0, true).getCentre().toFloat());
    mouse.press();
    mouse.release();
    // A click on row 0 must reach the device now in that row, not the one it held before.
    EXPECT_EQ (model.clicked, juce::StringArray ({"Marrow Drum Pads"}));

    manager.setExtraPanel (KXExtraPanel::none);
    list.setModel (panel->midiInputsListModel.get());
    // Takes the holder's editor out of the window before the window is destroyed.
    window.removeChildComponent (holder->editor.get());
}

TEST_F (KXStandaloneSettingsPanelTest, TheMidiListFollowsTheDeviceWatcherAndAnInputThatCannotOpenStaysOff)
{
    auto& watcher = holder->manager->midiManager;
    // The identifiers match no real device, so no input can open; the third name is too long for
    // its row.
    watcher.inputDevices = {
        juce::MidiDeviceInfo ("Quillon Keys 49", "no-such-1"), juce::MidiDeviceInfo ("Pad Box", "no-such-2"),
        juce::MidiDeviceInfo ("A controller whose name is far too long to fit in its row", "no-such-3")};
    panel->midiInputsUpdated();
    EXPECT_EQ (panel->midiInputsListModel->getNumRows(), 3);

    const auto& source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent click (source, {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, panel, panel,
                                  juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);

    // Rows 7 and -1 are out of range and must be ignored; no click may enable an input that cannot
    // open.
    for (int row : {0, 1, 7, -1})
        panel->midiInputsListModel->listBoxItemClicked (row, click);

    for (const auto& device : watcher.inputDevices)
        EXPECT_FALSE (holder->isMidiInputEnabled (device.identifier)) << device.name;

    watcher.inputDevices.clear();
    panel->midiInputsUpdated();
    EXPECT_EQ (panel->midiInputsListModel->getNumRows(), 0);
}

TEST_F (KXStandaloneSettingsPanelTest, TheStandaloneFormStacksItsRowsFromTheTop)
{
    // At 1000 × 1000 every row is pinned to exact pixels and the label font to an exact height.
    panel->setSize (1000, 1000);

    EXPECT_EQ (panel->audioDeviceLabel->getBounds(), juce::Rectangle<int> (286, 89, 428, 50));
    EXPECT_EQ (panel->audioDeviceComboBox->getBounds(), juce::Rectangle<int> (286, 146, 428, 58));
    EXPECT_EQ (panel->midiInputLabel->getBounds(), juce::Rectangle<int> (286, 204, 428, 55));
    EXPECT_EQ (panel->midiInputsListBox->getBounds(), juce::Rectangle<int> (296, 280, 408, 145));
    EXPECT_EQ (panel->midiInputsListBox->getRowHeight(), 35);
    EXPECT_EQ (panel->ignoreMidiInputLabel->getBounds(), juce::Rectangle<int> (286, 443, 428, 70));
    EXPECT_EQ (panel->ignoreMidiInputButton->getBounds(), juce::Rectangle<int> (286, 522, 428, 58));
    EXPECT_EQ (panel->triggerRootLabel->getBounds(), juce::Rectangle<int> (286, 580, 428, 70));
    EXPECT_EQ (panel->triggerRootComboBox->getBounds(), juce::Rectangle<int> (286, 659, 428, 58));
    EXPECT_EQ (panel->tooltipLabel->getBounds(), juce::Rectangle<int> (286, 717, 428, 70));
    EXPECT_EQ (panel->toolTipsButton->getBounds(), juce::Rectangle<int> (286, 796, 428, 55));
    EXPECT_FLOAT_EQ (panel->audioDeviceLabel->getFont().getHeight(), 16.542f);

    // Rows run out rather than overlap or turn negative on a tiny panel.
    for (const auto& size : {juce::Point<int> (2, 2), juce::Point<int> (2, 600), juce::Point<int> (600, 40)})
    {
        panel->setSize (size.x, size.y);

        for (auto* child : panel->getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
            // Allows one pixel past the panel's bottom for rounding; children may shrink to
            // nothing but never stack below the panel.
            EXPECT_LE (child->getBottom(), juce::jmax (size.y, 0) + 1) << child->getName();
        }
    }
}

TEST_F (KXStandaloneSettingsPanelTest, ThePanelPaintsItsDeviceBoxAndMidiRows)
{
    holder->manager->midiManager.inputDevices = {juce::MidiDeviceInfo ("Quillon Keys 49", "no-such-1"),
                                                 juce::MidiDeviceInfo ("Pad Box", "no-such-2")};
    panel->midiInputsUpdated();
    panel->refreshAudioDevices();
    // Selects B2, so the snapshot shows a Fake B device in the box.
    panel->audioDeviceComboBox->setSelectedId (50, juce::sendNotificationSync);
    panel->setSize (800, 530);

    const auto image = panel->createComponentSnapshot (panel->getLocalBounds());
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("renders");
    folder.createDirectory();
    // The snapshot is also written under the working directory's "renders" folder for viewing.
    EXPECT_TRUE (writePngFile (image, folder.getChildFile ("standalone-settings-panel.png")));

    // The list's backdrop is the product's background colour.
    const auto list = panel->midiInputsListBox->getBounds();
    // Two pixels left of the list, at its vertical centre, lies the panel's backdrop behind the
    // list.
    EXPECT_EQ (image.getPixelAt (list.getX() - 2, list.getCentreY()), KXColours::background);
}
