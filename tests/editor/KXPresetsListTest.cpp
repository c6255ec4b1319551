/*
 * Checks the library's preset list: what each row shows, and how the star, rename, delete and
 * double-click act on the preset files. The fixture builds an instance with three user presets,
 * adds one factory preset and refreshes the list. It then builds a 460 by 300 list with 30-pixel
 * rows, putting it in a window only when a test asks and a display exists. Rename tests take a
 * snapshot of every file under the preset folders before and after, to prove a refused rename
 * wrote nothing.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "editor/KXEditorTestSupport.h"
#include "editor/KXPresetItem.h"
#include "editor/KXPresetsList.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXPresetFiles.h"

namespace
{
/** Every file under the presets folder with its bytes, to show that nothing was touched. */
std::map<juce::String, std::string> presetFolderContents()
{
    // The keys are paths relative to the grandparent of the presets folder. This also catches a
    // file written one level above that folder.
    std::map<juce::String, std::string> contents;
    const auto& root = KXStorage::getInstance().presetsFolder.getParentDirectory().getParentDirectory();

    for (const auto& file : root.findChildFiles (juce::File::findFiles, true, "*"))
        contents[file.getRelativePathFrom (root)] = KXTest::bytesOf (file);

    return contents;
}

class PresetsListFixture : public KXTest::FreshPresetFolders
{
protected:
    void SetUp() override
    {
        FreshPresetFolders::SetUp();
        instance = instanceWithUserPresets ({"Alpha", "Beta", "Delta"});

        // One factory preset in its folder, listed with the user presets.
        KXTest::writeFile (storage.factoryFolder.getChildFile ("Dizer Oridar.vlp"),
                           KXTest::presetText ("Dizer Oridar"));
        // The list is refreshed after the factory file is written, so the factory preset shows as
        // a fourth row.
        library().updatePresetList();

        list = std::make_unique<KXPresetsList> (instance->manager);
        list->setBounds (0, 0, 460, 300);
        list->listBox->setRowHeight (30);
    }

    void TearDown() override
    {
        mouse.reset();
        window.reset();
        list.reset();
        instance.reset();
        FreshPresetFolders::TearDown();
    }

    KXLibraryManager& library() { return instance->library(); }

    // Gives null for a row that holds no preset component.
    KXPresetItem* item (int row) { return dynamic_cast<KXPresetItem*> (list->listBox->getComponentForRowNumber (row)); }

    KXPresetItem& itemNamed (const juce::String& name)
    {
        const int row = list->getNames().indexOf (name);
        auto* found = item (row);
        EXPECT_NE (found, nullptr) << name;
        return *found;
    }

    /** Puts the list in a shown window for the desktop's mouse; false without a display. */
    bool showInWindow()
    {
        if (!KXTest::hasDisplay())
            return false;

        window = std::make_unique<KXTest::PanelWindow> (*list, juce::Rectangle<int> (0, 0, 460, 300));
        mouse = std::make_unique<KXTest::DesktopMouse> (*window);
        return true;
    }

    /** Ends a rename of the row with the given text, as the rename button's second click does;
        the text bypasses the field's filter, as a damaged or crafted text would. */
    void renameRow (const juce::String& name, const juce::String& text)
    {
        // The first click opens the name's editor and the second ends the edit. Setting the text
        // directly skips the filter that typing would go through.
        auto& row = itemNamed (name);
        row.renameButton->triggerClick();
        KXTest::pumpMessages();
        auto* field = row.nameLabel->getCurrentTextEditor();
        ASSERT_NE (field, nullptr);
        EXPECT_TRUE (row.renameButton->getToggleState());
        field->setText (text);
        row.renameButton->triggerClick();
        KXTest::pumpMessages();
    }

    const KXStorage& storage = KXStorage::getInstance();
    std::unique_ptr<KXTest::Instance> instance;
    std::unique_ptr<KXPresetsList> list;
    std::unique_ptr<KXTest::PanelWindow> window;
    std::unique_ptr<KXTest::DesktopMouse> mouse;
};
} // namespace

TEST_F (PresetsListFixture, RowsShowTheNamesFactoryRowsOnlyTheStar)
{
    ASSERT_EQ (list->getNumRows(), 4);
    EXPECT_EQ (list->getNames(), juce::StringArray ({"Alpha", "Beta", "Delta", "Dizer Oridar"}));

    auto& user = itemNamed ("Beta");
    EXPECT_EQ (user.nameLabel->getText(), "Beta");
    EXPECT_TRUE (user.renameButton->isVisible());
    EXPECT_TRUE (user.deleteButton->isVisible());
    EXPECT_EQ (user.deleteButton->getRight(), user.getWidth());
    EXPECT_EQ (user.renameButton->getRight(), user.deleteButton->getX());
    EXPECT_EQ (user.favouriteButton->getRight(), user.renameButton->getX());
    // 1.52 × 30 = 45.6, which gives 46 pixels.
    EXPECT_EQ (user.deleteButton->getWidth(), 46); // 1.52 of the row height

    auto& factory = itemNamed ("Dizer Oridar");
    EXPECT_TRUE (factory.isFactory);
    EXPECT_FALSE (factory.renameButton->isVisible());
    EXPECT_FALSE (factory.deleteButton->isVisible());
    // With rename and delete hidden, the star moves to the row's right edge.
    EXPECT_EQ (factory.favouriteButton->getRight(), factory.getWidth());

    // Rows below the last preset hold nothing to click.
    EXPECT_EQ (list->listBox->getComponentForRowNumber (5), nullptr);

    list->listBox->selectRow (1);
    // A row is selected before the snapshot so the picture also shows how a selected row looks.
    KXTest::keepSnapshot (KXTest::paintAlone (*list), "presets-list");
}

TEST_F (PresetsListFixture, TheStarFlipsTheFlagInTheFileAndFollowsIt)
{
    auto& row = itemNamed ("Delta");
    EXPECT_FALSE (row.favouriteButton->getToggleState());

    // The flag is read back from the library and the row is looked up again after the pump, in
    // case the row component was rebuilt.
    row.favouriteButton->triggerClick();
    KXTest::pumpMessages();
    EXPECT_TRUE (library().isPresetFavorite ("Delta"));
    EXPECT_TRUE (itemNamed ("Delta").favouriteButton->getToggleState());

    itemNamed ("Delta").favouriteButton->triggerClick();
    KXTest::pumpMessages();
    EXPECT_FALSE (library().isPresetFavorite ("Delta"));
    EXPECT_FALSE (itemNamed ("Delta").favouriteButton->getToggleState());
}

TEST_F (PresetsListFixture, ARenameMovesThePresetAndAnEmptiedNameRenamesNothing)
{
    renameRow ("Beta", "Gamma");
    EXPECT_FALSE (storage.presetsFolder.getChildFile ("Beta.vlp").exists());
    EXPECT_TRUE (storage.presetsFolder.getChildFile ("Gamma.vlp").existsAsFile());
    // Gamma now sorts last, after the factory preset, so the list order follows names across both
    // folders.
    EXPECT_EQ (list->getNames(), juce::StringArray ({"Alpha", "Delta", "Dizer Oridar", "Gamma"}));
    EXPECT_FALSE (itemNamed ("Gamma").renameButton->getToggleState());

    const auto before = presetFolderContents();
    // An empty name renames nothing, writes nothing and raises no popup.
    renameRow ("Gamma", "");
    EXPECT_EQ (presetFolderContents(), before);
    EXPECT_EQ (itemNamed ("Gamma").nameLabel->getText(), "Gamma");
    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty());
}

TEST_F (PresetsListFixture, HostileRenameTextsAreRefusedAndTouchNoFile)
{
    const juce::String hostile[] = {
        "../x", "..", ".", "~x", "a/b", "..\\x", "x\x01y", juce::String::repeatedString ("n", 300), "/tmp/evil"};
    const auto before = presetFolderContents();

    for (const auto& text : hostile)
    {
        SCOPED_TRACE (text);
        renameRow ("Alpha", text);
        EXPECT_EQ (presetFolderContents(), before);
        EXPECT_EQ (list->getNames(), juce::StringArray ({"Alpha", "Beta", "Delta", "Dizer Oridar"}));
        EXPECT_EQ (itemNamed ("Alpha").nameLabel->getText(), "Alpha") << "the row shows its name again";
        // Each refused text raises exactly one save-failed popup. It is answered so the next text
        // starts with no popup pending.
        EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType>{KXPopupType::presetSaveFailed});
        KXTest::answerPopup (instance->manager, KXPopupType::presetSaveFailed, KXPopupController::resultOk);
    }

    EXPECT_FALSE (storage.presetsFolder.getParentDirectory().getChildFile ("x.vlp").exists());

    // Typed into the row's field, such text loses what could leave the folder.
    auto& row = itemNamed ("Alpha");
    row.renameButton->triggerClick();
    KXTest::pumpMessages();
    ASSERT_NE (row.nameLabel->getCurrentTextEditor(), nullptr);
    row.nameLabel->getCurrentTextEditor()->setText ({});
    // The field's filter drops the dots and the slash, so "../x.y" becomes "xy".
    row.nameLabel->getCurrentTextEditor()->insertTextAtCaret ("../x.y");
    EXPECT_EQ (row.nameLabel->getCurrentTextEditor()->getText(), "xy");
}

TEST_F (PresetsListFixture, RenamingOntoAnotherPresetsNameShowsTheNameExistsMessageAndChangesNothing)
{
    const auto before = presetFolderContents();
    // Renaming onto an existing name only asks to confirm the overwrite. The folder stays as it
    // was until the question is answered.
    renameRow ("Alpha", "Delta");
    EXPECT_EQ (presetFolderContents(), before);
    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType>{KXPopupType::confirmOverwrite});
    EXPECT_EQ (itemNamed ("Alpha").nameLabel->getText(), "Alpha");
}

TEST_F (PresetsListFixture, ARenameNamesItsPresetNotItsRow)
{
    // The list changed while the name was edited: the preset moved to another row.
    KXTest::writeFile (storage.presetsFolder.getChildFile ("Aardvark.vlp"), KXTest::presetText ("Aardvark"));
    // Aardvark sorts first, so Beta moves from row 1 to row 2, and row 1 now holds Alpha. The
    // rename goes by name, so Beta becomes Gamma and Alpha is kept.
    library().updatePresetList();
    KXPresetsList::renamePreset (library(), "Beta", "Gamma");
    EXPECT_TRUE (storage.presetsFolder.getChildFile ("Aardvark.vlp").existsAsFile());
    EXPECT_TRUE (storage.presetsFolder.getChildFile ("Alpha.vlp").existsAsFile());
    EXPECT_TRUE (storage.presetsFolder.getChildFile ("Gamma.vlp").existsAsFile());
    EXPECT_FALSE (storage.presetsFolder.getChildFile ("Beta.vlp").exists());

    // A preset gone meanwhile is not renamed, and no other one either.
    const auto before = presetFolderContents();
    // Beta no longer exists, so nothing is renamed and a save-failed popup is raised.
    KXPresetsList::renamePreset (library(), "Beta", "Omega");
    EXPECT_EQ (presetFolderContents(), before);
    EXPECT_EQ (KXTest::popupTypes (instance->manager), std::vector<KXPopupType>{KXPopupType::presetSaveFailed});
}

TEST_F (PresetsListFixture, DeleteRemovesThePresetNamedAtTheClick)
{
    if (!showInWindow())
        GTEST_SKIP() << "needs a display";

    // The click only posts the removal. It runs when messages are pumped below.
    mouse->click (*itemNamed ("Beta").deleteButton);

    // Before the posted removal runs, a refresh puts another preset into the clicked row.
    KXTest::writeFile (storage.presetsFolder.getChildFile ("Bb.vlp"), KXTest::presetText ("Bb"));
    // Bb sorts between Alpha and Beta, so it takes row 1 where Beta was clicked. The removal still
    // deletes Beta because it goes by the name taken at the click.
    library().updatePresetList();
    ASSERT_EQ (item (1)->getPresetName(), "Bb");

    KXTest::pumpMessages();
    EXPECT_FALSE (storage.presetsFolder.getChildFile ("Beta.vlp").exists());
    EXPECT_TRUE (storage.presetsFolder.getChildFile ("Bb.vlp").existsAsFile());
    EXPECT_EQ (list->getNames(), juce::StringArray ({"Alpha", "Bb", "Delta", "Dizer Oridar"}));
    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty()) << "no question is asked";
}

TEST_F (PresetsListFixture, ADeleteStillPendingWhenTheInstanceGoesDoesNothing)
{
    // Calling the handler directly posts the removal without a window. The list and the instance
    // are then freed before the pump, so the posted removal finds no instance and Alpha's file
    // stays.
    itemNamed ("Alpha").deleteButton->onClick(); // posts the removal
    list.reset();
    instance.reset();
    KXTest::pumpMessages();
    EXPECT_TRUE (storage.presetsFolder.getChildFile ("Alpha.vlp").existsAsFile());
}

TEST_F (PresetsListFixture, ADoubleClickLoadsItsRowAndBelowTheLastRowNothing)
{
    if (!showInWindow())
        GTEST_SKIP() << "needs a display";

    instance->manager.setShowLibrary (true, false);

    // Well apart from what came before, then the two clicks close together.
    const auto doubleClickAt = [this] (juce::Point<float> where)
    {
        mouse->setEventSpacing (1000);
        mouse->moveTo (*list, where);
        mouse->setEventSpacing (20);
        mouse->press();
        mouse->release();
        mouse->press();
        mouse->release();
    };

    // Row 5 spans y 150 to 180, and 165 is its centre. Only rows 0 to 3 hold presets, so nothing
    // loads and the library stays open.
    doubleClickAt ({100.0f, 30.0f * 5 + 15.0f});
    EXPECT_EQ (library().getCurrentPresetName(), juce::String());
    EXPECT_TRUE (instance->manager.showLibrary);
    EXPECT_TRUE (KXTest::popupTypes (instance->manager).empty());

    // y = 75 falls in row 2, which is Delta. Loading it closes the library.
    doubleClickAt ({100.0f, 30.0f * 2 + 15.0f});
    EXPECT_EQ (library().getCurrentPresetName(), "Delta");
    EXPECT_FALSE (instance->manager.showLibrary);
}
