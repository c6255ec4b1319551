#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "editor/KXEditor.h"
#include "editor/KXMidiLearnMenu.h"
#include "foundation/KXParametersIDs.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXHeadlessWindow.h"
#include "support/KXTestInstance.h"

namespace
{
struct ShownItem
{
    int id;
    juce::String text;
    bool isSectionHeader;
    bool isEnabled;
    bool isTicked;

    bool operator== (const ShownItem& other) const
    {
        return id == other.id && text == other.text && isSectionHeader == other.isSectionHeader &&
               isEnabled == other.isEnabled && isTicked == other.isTicked;
    }
};

std::ostream& operator<< (std::ostream& out, const ShownItem& item)
{
    return out << "{" << item.id << ", " << item.text << (item.isSectionHeader ? ", header" : "")
               << (item.isEnabled ? ", enabled" : "") << (item.isTicked ? ", ticked" : "") << "}";
}

std::vector<ShownItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<ShownItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({item.itemID, item.text, item.isSectionHeader, item.isEnabled, item.isTicked});
    }

    return items;
}

ShownItem header (const char* text)
{
    return {0, text, true, true, false};
}
ShownItem learnItem()
{
    return {1, "LEARN MIDI ASSIGNMENT", false, true, true};
}
ShownItem removeItem()
{
    return {1, "REMOVE MIDI ASSIGNMENT", false, true, true};
}
ShownItem clearItem()
{
    return {2, "CLEAR PRESET", false, true, true};
}

class MenuFixture : public ::testing::Test
{
protected:
    std::vector<ShownItem> menuFor (const juce::String& componentID)
    {
        juce::PopupMenu menu;
        KXMidiLearnMenu::fill (menu, KXMidiLearnMenu::capture (componentID, manager), manager);
        return itemsOf (menu);
    }

    void choose (int result, const juce::String& componentID)
    {
        KXMidiLearnMenu::apply (result, KXMidiLearnMenu::capture (componentID, manager), manager);
    }

    KXMidiMappingsManager& mappings() { return *manager.midiMappingsManager; }

    /** Fills a slot with the current sequence, as a click on an empty slot does. */
    void fillSlot (int slot) { instance.library().quickPresetClicked (static_cast<std::uint8_t> (slot - 1)); }

    bool slotOccupied (int slot) const
    {
        return instance.manager.libraryManager->getQuickPresetStates()[static_cast<size_t> (slot - 1)].occupied;
    }

    KXTest::Instance instance;
    KXManager& manager = instance.manager;
};
} // namespace

TEST (KXMidiLearnMenuText, QuickPresetSlotsAreFoundAsAWholeWordWithANumberFrom1To16)
{
    struct Case
    {
        const char* id;
        int slot;
    };

    const Case cases[] = {
        {"quick_Preset_7", 7},      {"quick_Preset_1", 1},
        {"quick_Preset_16", 16},    {"quick_Preset_17", 0},
        {"quick_Preset_0", 0},      {"quick_Preset", 0},
        {"quick_Preset_-3", 0},     {"clear_All_Quick_Presets", 0},
        {"Momentary_Density_7", 0}, {"quick_Presets_3", 0},
        {"xquick_Preset_3", 0},     {"my_quick_Preset_3", 3},
        {"generate_Remixes", 0},    {"", 0},
    };

    for (const auto& c : cases)
        EXPECT_EQ (KXMidiLearnMenu::quickPresetSlotOf (c.id), c.slot) << c.id;

    EXPECT_EQ (KXMidiLearnMenu::headerText ("quick_Preset_7"), "QUICK PRESET 7");
    EXPECT_EQ (KXMidiLearnMenu::headerText ("Momentary_Density_3"), "MOMENTARY DENSITY 3");
}

TEST_F (MenuFixture, ItemsFollowTheMappingAndTheSlotsContent)
{
    fillSlot (7);
    mappings().armLearn (KXParametersIDs::generateRemixes);
    ASSERT_TRUE (mappings().completeLearn (20));

    using Items = std::vector<ShownItem>;
    EXPECT_EQ (menuFor ("quick_Preset_7"), (Items{header ("QUICK PRESET 7"), learnItem(), clearItem()}));
    EXPECT_EQ (menuFor ("quick_Preset_8"), (Items{header ("QUICK PRESET 8"), learnItem()})) << "empty slot";
    EXPECT_EQ (menuFor ("Momentary_Density_7"), (Items{header ("MOMENTARY DENSITY 7"), learnItem()}));
    EXPECT_EQ (menuFor (KXParametersIDs::generateRemixes), (Items{header ("GENERATE REMIXES"), removeItem()}));
    EXPECT_EQ (menuFor (KXParametersIDs::clearAllQuickPresets),
               (Items{header ("CLEAR ALL QUICK PRESETS"), learnItem()}));

    // A learn still pending is no mapping yet.
    mappings().armLearn ("quick_Preset_7");
    EXPECT_EQ (menuFor ("quick_Preset_7")[1], learnItem());
}

TEST_F (MenuFixture, LearnMovesToTheLastControlAndRemoveCancelsAnyPendingLearn)
{
    choose (KXMidiLearnMenu::learnOrRemoveItem, "A");
    choose (KXMidiLearnMenu::learnOrRemoveItem, "B");
    {
        const juce::ScopedLock sl (mappings().lock);
        EXPECT_EQ (mappings().learnTarget, "B");
        EXPECT_TRUE (mappings().learnActive);
    }
    ASSERT_TRUE (mappings().completeLearn (14));
    EXPECT_EQ (mappings().getControllerNumber ("A"), -1);
    EXPECT_EQ (mappings().getControllerNumber ("B"), 14);

    choose (KXMidiLearnMenu::learnOrRemoveItem, "A");
    choose (KXMidiLearnMenu::learnOrRemoveItem, "B");
    EXPECT_EQ (mappings().getControllerNumber ("B"), -1);
    EXPECT_FALSE (mappings().learnActive) << "A's learn is cancelled by removing B";
    EXPECT_FALSE (mappings().completeLearn (15));
    EXPECT_TRUE (mappings().mappings.empty());
}

TEST_F (MenuFixture, TheAnswerActsOnTheStateSeenWhenTheMenuOpened)
{
    const auto target = KXMidiLearnMenu::capture ("A", manager);
    mappings().armLearn ("A");
    ASSERT_TRUE (mappings().completeLearn (30)); // completes while the menu is open

    // The item still read "LEARN": choosing it starts a new learn and keeps the mapping.
    KXMidiLearnMenu::apply (KXMidiLearnMenu::learnOrRemoveItem, target, manager);
    EXPECT_TRUE (mappings().learnActive);
    EXPECT_EQ (mappings().learnTarget, "A");
    EXPECT_EQ (mappings().getControllerNumber ("A"), 30);
}

TEST_F (MenuFixture, ClearPresetEmptiesThatSlotOnlyAndDismissingChangesNothing)
{
    fillSlot (7);
    fillSlot (8);
    mappings().armLearn ("quick_Preset_7");
    ASSERT_TRUE (mappings().completeLearn (40));

    for (const int dismissedOrUnknown : {0, 3, -1})
        choose (dismissedOrUnknown, "quick_Preset_7");
    EXPECT_TRUE (slotOccupied (7));
    EXPECT_EQ (mappings().getControllerNumber ("quick_Preset_7"), 40);

    choose (KXMidiLearnMenu::clearPresetItem, "quick_Preset_7");
    EXPECT_FALSE (slotOccupied (7));
    EXPECT_TRUE (slotOccupied (8));
    EXPECT_EQ (mappings().getControllerNumber ("quick_Preset_7"), 40) << "clearing keeps the mapping";

    // Only real slot numbers are cleared.
    choose (KXMidiLearnMenu::clearPresetItem, "quick_Preset_24");
    choose (KXMidiLearnMenu::clearPresetItem, "Momentary_Density_8");
    EXPECT_TRUE (slotOccupied (8));
}

namespace
{
/** An editor in a window, with stand-in controls inside its panels, clicked with real mouse
    events through the window's peer. */
class EditorMenuFixture : public MenuFixture
{
protected:
    EditorMenuFixture()
    {
        // The framework places a menu on a display; ctest runs this program on a virtual one.
        if (!KXTest::hasDisplay())
            return;

        window.setBounds (editor->getLocalBounds());
        window.addAndMakeVisible (*editor);

        place (dice, *editor->controlPanel, KXParametersIDs::generateRemixes);
        place (unnamed, *editor->controlPanel, {});
        place (step, *editor->sequencerPanel, "Sequencer_Step");
        place (headerControl, *editor->headerPanel, KXParametersIDs::transportPlay);
        slotChild.setComponentID ("nested_Control");
        slot.addAndMakeVisible (slotChild);
        slotChild.setBounds (0, 0, 10, 10);

        window.show();
    }

    void SetUp() override { KX_SKIP_WITHOUT_DISPLAY(); }

    ~EditorMenuFixture() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        KXTest::pumpMessages();
    }

    /** Side by side along the top of their panels, over whatever the panels show there. */
    void place (juce::Component& control, juce::Component& panel, const juce::String& id)
    {
        control.setComponentID (id);
        panel.addAndMakeVisible (control);
        control.setBounds (20 + 60 * ++placed, 5, 40, 30);
    }

    int placed = 0;

    /** Clicks the control; a menu opens at the release. The message loop is not run meanwhile:
        the framework closes a menu at its first check when no window of this process has had
        the focus of a real display, which a test's window never gets. */
    void click (juce::Component& control, juce::ModifierKeys::Flags button) { mouse.click (control, button); }

    void rightClick (juce::Component& control) { click (control, juce::ModifierKeys::rightButtonModifier); }

    /** Closes the open menu, if any; true when one was open. */
    static bool closeMenu()
    {
        const bool wasOpen = juce::PopupMenu::dismissAllActiveMenus();
        KXTest::pumpMessages();
        return wasOpen;
    }

    void pressKeys (std::initializer_list<int> keys)
    {
        for (const int key : keys)
            window.pressKey (key);

        KXTest::pumpMessages();
    }

    KXTest::HeadlessWindow window;
    std::unique_ptr<KXEditor> editor = std::make_unique<KXEditor> (instance.processor);
    juce::Component dice, unnamed, slotChild, step, headerControl;
    juce::Component& slot = *editor->bottomPanel->quickPresetButtons[6]; // "quick_Preset_7"
    KXTest::DesktopMouse mouse{window};
};
} // namespace

TEST_F (EditorMenuFixture, ARightClickOnAControlOfTheControlOrBottomPanelOpensItsMenu)
{
    rightClick (dice);
    EXPECT_EQ (itemsOf (*editor->popupMenu), (std::vector<ShownItem>{header ("GENERATE REMIXES"), learnItem()}));
    EXPECT_TRUE (closeMenu());

    fillSlot (7);
    rightClick (slot);
    EXPECT_EQ (itemsOf (*editor->popupMenu),
               (std::vector<ShownItem>{header ("QUICK PRESET 7"), learnItem(), clearItem()}));
    EXPECT_TRUE (closeMenu());

    // However deeply the clicked control is nested.
    click (slotChild, juce::ModifierKeys::rightButtonModifier);
    EXPECT_EQ (itemsOf (*editor->popupMenu)[0], header ("NESTED CONTROL"));
    EXPECT_TRUE (closeMenu());
}

TEST_F (EditorMenuFixture, NoMenuForLeftClicksUnnamedControlsOrOtherPanels)
{
    click (dice, juce::ModifierKeys::leftButtonModifier);
    EXPECT_FALSE (closeMenu());

    for (auto* control : {&unnamed, &step, &headerControl})
    {
        rightClick (*control);
        EXPECT_FALSE (closeMenu()) << control->getComponentID();
    }

    // A corner of the control panel where no control lies.
    mouse.moveTo (*editor->controlPanel, {2.0f, 2.0f});
    mouse.press (juce::ModifierKeys::rightButtonModifier);
    mouse.release();
    EXPECT_FALSE (closeMenu()) << "the panel itself has no ID";
    EXPECT_FALSE (mappings().learnActive);
}

TEST_F (EditorMenuFixture, ChoosingFromTheOpenMenuLearnsRemovesAndClears)
{
    // Down to the first item, Return to choose it.
    rightClick (dice);
    pressKeys ({juce::KeyPress::downKey, juce::KeyPress::returnKey});
    EXPECT_FALSE (closeMenu());
    EXPECT_TRUE (mappings().learnActive);
    EXPECT_EQ (mappings().learnTarget, KXParametersIDs::generateRemixes);
    ASSERT_TRUE (mappings().completeLearn (21));

    rightClick (dice);
    EXPECT_EQ (itemsOf (*editor->popupMenu)[1], removeItem());
    pressKeys ({juce::KeyPress::downKey, juce::KeyPress::returnKey});
    EXPECT_EQ (mappings().getControllerNumber (KXParametersIDs::generateRemixes), -1);

    fillSlot (7);
    rightClick (slot);
    pressKeys ({juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey});
    EXPECT_FALSE (slotOccupied (7));
    EXPECT_FALSE (mappings().learnActive);

    // Escape dismisses without a change.
    rightClick (dice);
    pressKeys ({juce::KeyPress::escapeKey});
    EXPECT_FALSE (closeMenu());
    EXPECT_FALSE (mappings().learnActive);
}

TEST_F (EditorMenuFixture, AMenuOpenWhenTheWindowClosesDoesNothing)
{
    rightClick (dice);
    editor.reset();
    KXTest::pumpMessages();
    EXPECT_FALSE (closeMenu());
    EXPECT_FALSE (mappings().learnActive);
}

TEST_F (EditorMenuFixture, ASecondMenuOpenedBeforeTheFirstOnesAnswerIsDismissedWithTheWindow)
{
    // The press on the slot dismisses the first menu, its release opens the second.
    rightClick (dice);
    rightClick (slot);
    ASSERT_EQ (itemsOf (*editor->popupMenu)[0], header ("QUICK PRESET 7"));

    // The first menu's answer comes with the framework's next delivery of modal callbacks, while
    // the second shows. Only those are delivered: a full turn of the message loop would let the
    // menu's own timer close it, as it does for a process without the focus of a real display.
    // The manager delivers them through its private base, hence the old-style cast.
    auto* modalCallbacks = (juce::AsyncUpdater*) juce::ModalComponentManager::getInstance();
    modalCallbacks->handleUpdateNowIfNeeded();
    ASSERT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1) << "the second menu shows";

    editor.reset();
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0) << "a menu outlived its window";
    KXTest::pumpMessages();
    EXPECT_FALSE (closeMenu());
    EXPECT_FALSE (mappings().learnActive);
}
