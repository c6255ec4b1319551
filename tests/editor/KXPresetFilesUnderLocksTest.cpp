/*
 * Checks that no user action reading or writing a preset file does so while the processor's
 * callback lock or the sequencer's lock is held. The fixture opens the whole editor over three
 * user presets with Alpha loaded. It drives it with a desktop mouse and pumps messages, so work
 * posted to the message thread runs before the checks. Each test action runs under a file watch
 * that records which preset files were touched, and which of those touches happened while either
 * lock was held.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "editor/KXEditor.h"
#include "editor/KXEditorTestSupport.h"
#include "editor/KXHeaderPanel.h"
#include "editor/KXLibraryPanel.h"
#include "editor/KXPresetController.h"
#include "editor/KXPresetItem.h"
#include "editor/KXPresetsList.h"
#include "foundation/KXSafeXml.h"
#include "sequencer/KXSequencer.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXPresetFileWatch.h"
#include "support/KXPresetFiles.h"

namespace
{
/** The whole window over three user presets, "Alpha" loaded, driven by the desktop's mouse.
    Hosts hold the processor's callback lock around every block and the audio thread takes the
    sequencer's lock, so a preset file touched under either stalls the sound. */
class PresetFilesUnderLocks : public KXTest::FreshPresetFolders
{
protected:
    // Alpha is loaded before the editor is built, so the header starts with a preset name. The
    // message pump lets the editor settle before any test code runs.
    void SetUp() override
    {
        KXTest::FreshPresetFolders::SetUp();
        KX_SKIP_WITHOUT_DISPLAY();

        instance = instanceWithUserPresets ({"Alpha", "Beta", "Gamma"});
        library().loadPresetWithName ("Alpha");
        editor = std::make_unique<KXEditor> (instance->processor);
        window = std::make_unique<KXTest::PanelWindow> (*editor, juce::Rectangle<int>{40, 40, 1067, 800});
        mouse = std::make_unique<KXTest::DesktopMouse> (*window);
        KXTest::pumpMessages();
    }

    // Frees the objects in reverse order of building: the window shows the editor and the editor
    // works on the instance.
    void TearDown() override
    {
        mouse.reset();
        window.reset();
        editor.reset();
        instance.reset();
        KXTest::FreshPresetFolders::TearDown();
    }

    KXManager& manager() { return instance->manager; }
    KXLibraryManager& library() { return instance->library(); }
    KXPresetController& presets() { return *editor->headerPanel->presetController; }
    KXPresetsList& list() { return *editor->libraryPanel->presetsList; }

    /** Opens the library page, so that the list shows its rows and their stars. */
    void showLibrary()
    {
        manager().setShowLibrary (true, false);
        KXTest::pumpMessages();
        ASSERT_TRUE (list().isShowing());
    }

    // Finds the row component through the name's index in the list, so a reordering of rows cannot
    // point at another preset.
    KXPresetItem& row (const juce::String& name)
    {
        auto* item =
            dynamic_cast<KXPresetItem*> (list().listBox->getComponentForRowNumber (list().getNames().indexOf (name)));
        EXPECT_NE (item, nullptr) << name;
        return *item;
    }

    // The wide spacing before the move keeps earlier clicks from pairing with these two. The short
    // spacing afterwards lets the two presses count as a double-click.
    void doubleClickRow (const juce::String& name)
    {
        auto& box = *list().listBox;
        const auto row = box.getRowPosition (list().getNames().indexOf (name), true);
        mouse->setEventSpacing (1000);
        mouse->moveTo (box, juce::Point<int> (row.getX() + 20, row.getCentreY()).toFloat());
        mouse->setEventSpacing (20);
        mouse->press();
        mouse->release();
        mouse->press();
        mouse->release();
    }

    std::unique_ptr<KXTest::Instance> instance;
    std::unique_ptr<KXEditor> editor;
    std::unique_ptr<KXTest::PanelWindow> window;
    std::unique_ptr<KXTest::DesktopMouse> mouse;
};
} // namespace

TEST_F (PresetFilesUnderLocks, NoActionTouchesAPresetFileWhileTheAudioThreadWaits)
{
    // The preset to import lies outside the preset folders, so the import must copy it in.
    const auto toImport = KXTest::home().getChildFile ("elsewhere").getChildFile ("Zeta.vlp");
    KXTest::writeFile (toImport, KXTest::presetText ("Zeta"));

    struct Action
    {
        const char* what;
        std::function<void()> run;
        juce::String fileTouched; // proof that the action reached the disk at all
        juce::String shownName;   // what the header shows afterwards
    };

    // In this order: each action starts where the one before it left the library.
    const Action actions[] = {
        {"double-click on a row loads it",
         [&]
         {
             showLibrary();
             doubleClickRow ("Beta");
         },
         "Beta.vlp", "Beta"},
        {"next", [&] { mouse->click (*presets().nextButton); }, "Gamma.vlp", "Gamma"},
        {"previous", [&] { mouse->click (*presets().previousButton); }, "Beta.vlp", "Beta"},
        {"favourite in the header", [&] { mouse->click (*presets().favoriteButton); }, "Beta.vlp", "Beta"},
        {"favourite in the list",
         [&]
         {
             showLibrary();
             mouse->click (*row ("Gamma").favouriteButton);
         },
         "Gamma.vlp", "Beta"},
        {"quick-preset slot write", [&] { library().quickPresetClicked (2); }, "Beta.vlp", "Beta"},
        {"remixes", [&] { library().generateRemixes(); }, "Beta.vlp", "Beta"},
        {"host state restore",
         [&]
         {
             juce::MemoryBlock state;
             instance->processor.getStateInformation (state);
             instance->processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
         },
         "Beta.vlp", "Beta"},
        {"host state restore that resizes the window over the list",
         [&]
         {
             showLibrary();
             juce::MemoryBlock state;
             instance->processor.getStateInformation (state);
             auto xml = KXSafeXml::parseHostState (state.getData(), static_cast<int> (state.getSize()));
             ASSERT_NE (xml, nullptr);
             // Shrinks the stored editor height by 100 while the list shows, so the restore
             // resizes the window over the list.
             xml->setAttribute ("editor-h", editor->getHeight() - 100);
             juce::AudioProcessor::copyXmlToBinary (*xml, state);
             instance->processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
             EXPECT_EQ (editor->getHeight(), xml->getIntAttribute ("editor-h"));
         },
         "Beta.vlp", "Beta"},
        {"save",
         [&]
         {
             showLibrary();
             editor->libraryPanel->nameEditor->setText ("Delta", false);
             mouse->click (*editor->libraryPanel->saveButton);
         },
         "Delta.vlp", "Delta"},
        {"rename",
         [&]
         {
             showLibrary();
             KXPresetsList::renamePreset (library(), "Delta", "Epsilon");
         },
         "Delta.vlp", "Epsilon"},
        {"delete", [&] { mouse->click (*row ("Epsilon").deleteButton); }, "Epsilon.vlp",
         KXPresetController::noPresetText},
        {"import",
         [&]
         {
             library().importPresetFiles ({toImport});
             // The import runs as a pool job, so the test waits for it before the file watch is
             // read.
             KXTest::waitForPoolJobs (manager());
         },
         "Zeta.vlp", KXPresetController::noPresetText},
    };

    for (const auto& action : actions)
    {
        SCOPED_TRACE (action.what);
        // The watch lives only for one action, so each action is judged on its own file accesses.
        KXTest::PresetFileWatch watch (
            {KXTest::PresetFileWatch::lock ("the callback lock", instance->processor.getCallbackLock()),
             KXTest::PresetFileWatch::lock ("the sequencer's lock", manager().sequencer->lock)});
        action.run();
        KXTest::pumpMessages();

        // Appending " (" means the file name must end there, so a longer name that begins the same
        // way does not count. The expectation proves the action reached the disk at all, so an
        // empty under-lock report is not a trivial pass.
        EXPECT_TRUE (watch.touched().joinIntoString ("\n").contains (action.fileTouched + " ("))
            << watch.touched().joinIntoString ("\n");
        EXPECT_EQ (watch.touchedUnderLock().joinIntoString ("\n"), juce::String());
        EXPECT_EQ (presets().nameButton->getButtonText(), action.shownName);
    }

    // After all the actions, the import has added Zeta and both favourite marks have survived the
    // later writes.
    EXPECT_TRUE (library().presetNames.contains ("Zeta"));
    EXPECT_TRUE (library().isPresetFavorite ("Beta"));
    EXPECT_TRUE (library().isPresetFavorite ("Gamma"));
}
