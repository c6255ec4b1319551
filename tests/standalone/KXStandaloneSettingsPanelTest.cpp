#include <gtest/gtest.h>

#include "editor/KXEditor.h"
#include "editor/KXSettingsPanel.h"
#include "foundation/KXColours.h"
#include "standalone/KXFakeAudioDevices.h"
#include "standalone/KXStandaloneHolder.h"
#include "standalone/KXStandaloneTestSupport.h"
#include "support/KXTestInstance.h"
#include "tools/KXPngFile.h"

// The settings panel's device box and MIDI-input list, as the standalone program shows them.
namespace
{
/** A device manager that knows only the given fake device types. */
class FakeDeviceManager : public juce::AudioDeviceManager
{
public:
    void createAudioDeviceTypes (juce::OwnedArray<juce::AudioIODeviceType>& types) override
    {
        types.add (new KXTest::FakeAudioDeviceType ("Fake A", {"A1", "A2", "A3"}));
        types.add (new KXTest::FakeAudioDeviceType ("Fake B", {"B1", "B2", "Broken B"}));

        juce::StringArray many;
        for (int i = 1; i <= 60; ++i)
            many.add ("C" + juce::String (i));
        types.add (new KXTest::FakeAudioDeviceType ("Fake C", many));
    }
};

/** The box's entries in menu order: headings as "# name", items as "id name". */
juce::StringArray boxEntries (juce::ComboBox& box)
{
    juce::StringArray entries;

    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
    {
        const auto& item = it.getItem();
        entries.add (item.isSectionHeader ? "# " + item.text : juce::String (item.itemID) + " " + item.text);
    }

    return entries;
}

class KXStandaloneSettingsPanelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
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
        panel->deviceManager = &holder->deviceManager;
        holder.reset();
        KXTest::pumpMessages();
    }

    FakeDeviceManager devices;
    std::unique_ptr<KXStandaloneHolder> holder;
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
    for (int i = 1; i <= KXSettingsPanel::maxDevicesPerType; ++i)
        expected.add (juce::String (96 + i) + " C" + juce::String (i));

    EXPECT_EQ (boxEntries (box).joinIntoString ("|"), expected.joinIntoString ("|"));
    EXPECT_EQ (panel->deviceTypeNames, juce::StringArray ({"Fake A", "Fake B", "Fake C"}));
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

    box.setSelectedId (51, juce::sendNotificationSync);

    const auto* open = devices.getCurrentAudioDevice();
    EXPECT_TRUE (open == nullptr || open->getName() != "Broken B");
    EXPECT_NE (box.getSelectedId(), 51);
    EXPECT_EQ (box.getSelectedId() == 0, open == nullptr);

    devices.closeAudioDevice();
    panel->refreshAudioDevices();
    EXPECT_EQ (box.getSelectedId(), 0);
    EXPECT_EQ (box.getNumItems(), 3 + 3 + 48);
}

TEST_F (KXStandaloneSettingsPanelTest, ShowingThePanelRescansTheDevices)
{
    auto& manager = *holder->manager;
    panel->refreshAudioDevices();
    ASSERT_EQ (panel->audioDeviceComboBox->getNumItems(), 54);

    panel->deviceManager = &holder->deviceManager;
    manager.setExtraPanel (KXExtraPanel::settings);

    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->deviceTypeNames.size(), holder->deviceManager.getAvailableDeviceTypes().size());
    manager.setExtraPanel (KXExtraPanel::none);
}

TEST_F (KXStandaloneSettingsPanelTest, TheMidiListFollowsTheDeviceWatcherAndAnInputThatCannotOpenStaysOff)
{
    auto& watcher = holder->manager->midiManager;
    watcher.inputDevices = {
        juce::MidiDeviceInfo ("Keystation 49", "no-such-1"), juce::MidiDeviceInfo ("Pad Box", "no-such-2"),
        juce::MidiDeviceInfo ("A controller whose name is far too long to fit in its row", "no-such-3")};
    panel->midiInputsUpdated();
    EXPECT_EQ (panel->midiInputsListModel->getNumRows(), 3);

    const auto& source = juce::Desktop::getInstance().getMainMouseSource();
    const juce::MouseEvent click (source, {}, {}, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, panel, panel,
                                  juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(), 1, false);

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
            EXPECT_LE (child->getBottom(), juce::jmax (size.y, 0) + 1) << child->getName();
        }
    }
}

TEST_F (KXStandaloneSettingsPanelTest, ThePanelPaintsItsDeviceBoxAndMidiRows)
{
    holder->manager->midiManager.inputDevices = {juce::MidiDeviceInfo ("Keystation 49", "no-such-1"),
                                                 juce::MidiDeviceInfo ("Pad Box", "no-such-2")};
    panel->midiInputsUpdated();
    panel->refreshAudioDevices();
    panel->audioDeviceComboBox->setSelectedId (50, juce::sendNotificationSync);
    panel->setSize (800, 530);

    const auto image = panel->createComponentSnapshot (panel->getLocalBounds());
    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("renders");
    folder.createDirectory();
    EXPECT_TRUE (writePngFile (image, folder.getChildFile ("standalone-settings-panel.png")));

    // The list's backdrop is the product's background colour.
    const auto list = panel->midiInputsListBox->getBounds();
    EXPECT_EQ (image.getPixelAt (list.getX() - 2, list.getCentreY()), KXColours::background);
}
