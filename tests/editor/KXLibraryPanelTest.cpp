/*
 * Tests the preset library panel and the editor's library page: saving by name, the overwrite
 * question, Return in the name field, random names, filling and focusing the name field, and the
 * folder the import and export choosers open in. Each test starts from fresh preset folders and an
 * instance with the user presets "Alpha" and "Beta", plus a panel of the library's manager. Saves
 * are counted through the library's loaded-preset announcements, and popups are read and answered
 * through the manager. Tests that need keys or the whole plug-in window first show the panel in a
 * window, or replace it with an editor in a headless host.
 */
#include <BinaryData.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "editor/KXEditor.h"
#include "editor/KXEditorTestSupport.h"
#include "editor/KXLibraryPanel.h"
#include "editor/KXWordGenerator.h"
#include "support/KXDisplay.h"
#include "support/KXFullQueue.h"
#include "support/KXPresetFiles.h"

namespace
{
/** Counts the library's announcements of a loaded preset, which every successful save makes. */
struct SaveCounter : KXLibraryManager::Listener
{
    // The counter registers on construction and unregisters on destruction, so one made inside a
    // loop body never outlives its iteration as a listener.
    explicit SaveCounter (KXLibraryManager& l) : library (l) { library.listeners.add (this); }
    ~SaveCounter() override { library.listeners.remove (this); }
    // Any announced name counts, so the count is the number of saves, not which preset was saved.
    void loadedPresetChanged (juce::String) override { ++saves; }

    KXLibraryManager& library;
    int saves = 0;
};

class LibraryPanelFixture : public KXTest::FreshPresetFolders
{
protected:
    void SetUp() override
    {
        FreshPresetFolders::SetUp();
        // The folders are reset before the instance exists, so its library sees only the two
        // presets made here.
        instance = instanceWithUserPresets ({"Alpha", "Beta"});
        panel = std::make_unique<KXLibraryPanel> (instance->manager);
        panel->setBounds (0, 0, 1067, 732);
    }

    void TearDown() override
    {
        // The editor is owned here, not by the host, so it is detached before anything is
        // destroyed. Teardown then runs from the windows down to the instance they read, and the
        // folders go last.
        if (editorHost != nullptr)
            editorHost->removeChildComponent (editor.get());

        editor.reset();
        editorHost.reset();
        window.reset();
        panel.reset();
        instance.reset();
        FreshPresetFolders::TearDown();
    }

    KXLibraryManager& library() { return instance->library(); }
    KXManager& manager() { return instance->manager; }

    juce::File presetFile (const juce::String& name) const
    {
        // For example, "Alpha" maps to Alpha.vlp in the user presets folder, never in the factory
        // folder.
        return storage.presetsFolder.getChildFile (name + ".vlp");
    }

    void saveAs (const juce::String& name)
    {
        // The text is set without a change notification, so only the click starts the save.
        // Pumping afterwards delivers anything the save posted.
        panel->nameEditor->setText (name, false);
        panel->saveButton->triggerClick();
        KXTest::pumpMessages();
    }

    /** The panel in a shown window that delivers key presses to the focused field. */
    void showInWindow()
    {
        window = std::make_unique<KXTest::PanelWindow> (*panel, juce::Rectangle<int> (0, 0, 1067, 732));
        panel->nameEditor->grabKeyboardFocus();
        ASSERT_TRUE (panel->nameEditor->hasKeyboardFocus (true));
    }

    /** The whole plug-in window, shown, with the preset "Alpha" loaded and no page of its own. */
    void showEditorWithAlphaLoaded()
    {
        // The editor builds its own library page, so the fixture's panel is dropped. "Alpha" is
        // loaded before the editor exists, so the page can read that name when it opens.
        panel.reset();
        library().loadPresetWithName ("Alpha");

        editorHost = std::make_unique<KXTest::HeadlessWindow>();
        editor = std::make_unique<KXEditor> (instance->processor);
        editorHost->setBounds (editor->getLocalBounds());
        editorHost->addAndMakeVisible (*editor);
        editorHost->show();
    }

    const KXStorage& storage = KXStorage::getInstance();
    std::unique_ptr<KXTest::Instance> instance;
    std::unique_ptr<KXLibraryPanel> panel;
    std::unique_ptr<KXTest::PanelWindow> window;
    std::unique_ptr<KXTest::HeadlessWindow> editorHost;
    std::unique_ptr<KXEditor> editor;
};

using Popups = std::vector<KXPopupType>;
} // namespace

TEST_F (LibraryPanelFixture, SaveDecidesByTheNameAlone)
{
    struct Case
    {
        const char* name;
        bool saved;
        bool asked;
    };

    // Each row gives a name, whether a save is announced, and whether the overwrite question comes
    // first. A factory name is refused only in its exact letter case, and a user preset's name is
    // asked about.
    const Case cases[] = {
        {"", false, false},
        {"Dizer Oridar", false, false}, // a factory name: nothing at all
        {"dizer oridar", true, false},  // not a factory name in this letter case
        {"Alpha", false, true},         // a user preset: asked first
        {"ALPHA", true, false},         // another file where letter case counts
        {"Fresh Idea (2)", true, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The factory file's bytes are kept to prove that no case writes into the factory folder.
        const auto factoryBefore =
            KXTest::bytesOf (storage.factoryFolder.getChildFile (juce::String (c.name) + ".vlp"));
        // This is empty when the file is absent, so before.size() > 0 means the preset already
        // existed. For "Alpha", saved is false but the file exists. For "Fresh Idea (2)", before
        // is empty and saved is true.
        const auto before = KXTest::bytesOf (presetFile (c.name));
        SaveCounter counter (library());

        saveAs (c.name);

        EXPECT_EQ (counter.saves, c.saved ? 1 : 0);
        EXPECT_EQ (presetFile (c.name).existsAsFile(), c.saved || before.size() > 0);
        EXPECT_EQ (KXTest::bytesOf (storage.factoryFolder.getChildFile (juce::String (c.name) + ".vlp")),
                   factoryBefore);

        if (c.asked)
        {
            // The question must be the only popup, must name the preset, and must come before any
            // write. Answering No must leave the bytes as they were and clear the pending state.
            EXPECT_EQ (KXTest::popupTypes (manager()), Popups{KXPopupType::confirmOverwrite});
            EXPECT_TRUE (KXTest::newestPopupText (manager()).contains (c.name));
            EXPECT_EQ (KXTest::bytesOf (presetFile (c.name)), before) << "nothing written before the answer";
            KXTest::answerPopup (manager(), KXPopupType::confirmOverwrite, KXPopupController::resultNo);
            EXPECT_EQ (KXTest::bytesOf (presetFile (c.name)), before);
            EXPECT_FALSE (panel->isOverwriteQuestionPending());
        }

        // Every case, asked or not, must end with no popup left open.
        EXPECT_TRUE (KXTest::popupTypes (manager()).empty());
    }
}

TEST_F (LibraryPanelFixture, YesSavesTheNameThatWasAskedAbout)
{
    const auto before = KXTest::bytesOf (presetFile ("Beta"));
    saveAs ("Beta");
    ASSERT_EQ (KXTest::popupTypes (manager()), Popups{KXPopupType::confirmOverwrite});

    // The field changes while the question waits; the answer still concerns Beta.
    panel->nameEditor->setText ("Something Else", false);
    KXTest::answerPopup (manager(), KXPopupType::confirmOverwrite, KXPopupController::resultYes);

    // Changed bytes prove that Yes wrote the file, under the name captured when the question was
    // raised.
    EXPECT_NE (KXTest::bytesOf (presetFile ("Beta")), before);
    EXPECT_FALSE (presetFile ("Something Else").exists());
    EXPECT_EQ (library().getCurrentPresetName(), "Beta");
}

TEST_F (LibraryPanelFixture, AFileTheListDoesNotKnowYetIsNotOverwrittenUnasked)
{
    // The file is written straight into the folder after the instance was built. The question must
    // therefore come from the file on disk, not only from the library's list of presets.
    KXTest::writeFile (presetFile ("Ghost"), KXTest::presetText ("Ghost"));
    const auto before = KXTest::bytesOf (presetFile ("Ghost"));

    saveAs ("Ghost");
    EXPECT_EQ (KXTest::popupTypes (manager()), Popups{KXPopupType::confirmOverwrite});
    EXPECT_EQ (KXTest::bytesOf (presetFile ("Ghost")), before);
}

TEST_F (LibraryPanelFixture, ReturnInTheNameFieldSavesOnce)
{
    showInWindow();
    SaveCounter counter (library());

    panel->nameEditor->setText ("Once", false);
    // Return in the focused field saves just as the button does.
    window->pressKey (juce::KeyPress::returnKey);
    KXTest::pumpMessages();
    EXPECT_EQ (counter.saves, 1);
    EXPECT_TRUE (presetFile ("Once").existsAsFile());
    EXPECT_TRUE (KXTest::popupTypes (manager()).empty());

    // An existing name asks once, however often Return is pressed before the answer.
    panel->nameEditor->setText ("Alpha", false);
    panel->nameEditor->grabKeyboardFocus();
    // Two Returns and a click all arrive before the answer, yet only one question may be shown.
    window->pressKey (juce::KeyPress::returnKey);
    window->pressKey (juce::KeyPress::returnKey);
    panel->saveButton->triggerClick();
    KXTest::pumpMessages();
    EXPECT_EQ (KXTest::popupTypes (manager()), Popups{KXPopupType::confirmOverwrite});

    KXTest::answerPopup (manager(), KXPopupType::confirmOverwrite, KXPopupController::resultYes);
    // One save came from "Once" and one from the Yes answer, so the count is 2.
    EXPECT_EQ (counter.saves, 2);
    EXPECT_TRUE (KXTest::popupTypes (manager()).empty());
}

TEST_F (LibraryPanelFixture, TheRandomNameIsAlwaysAPhraseOfTheListAndReplacesTheField)
{
    const juce::String text (BinaryData::_5000_random_phrases_txt,
                             static_cast<size_t> (BinaryData::_5000_random_phrases_txtSize));
    juce::StringArray phrases;
    phrases.addLines (text);
    // The embedded list must hold exactly 5000 lines, the same count the generator reports.
    ASSERT_EQ (phrases.size(), 5000);
    EXPECT_EQ (KXWordGenerator::numPhrases(), 5000);

    panel->nameEditor->insertTextAtCaret ("typed");
    juce::StringArray seen;

    for (int i = 0; i < 300; ++i)
    {
        panel->buttonClicked (panel->randomNameButton.get());
        const auto name = panel->nameEditor->getText();
        ASSERT_TRUE (phrases.contains (name)) << name;
        seen.addIfNotAlreadyThere (name);
    }

    // With 300 uniform draws from 5000 phrases, about 300·299/(2·5000) ≈ 9 repeats are expected,
    // leaving roughly 291 distinct names. Fewer than 251 suggests the draws come from a narrow
    // part of the list.
    EXPECT_GT (seen.size(), 250) << "drawn across the list";

    // The typed text cannot be brought back: the field's history was cleared.
    const auto shown = panel->nameEditor->getText();
    panel->nameEditor->undo();
    EXPECT_EQ (panel->nameEditor->getText(), shown);
}

TEST_F (LibraryPanelFixture, PrepareToShowFillsTheFieldAndTakesTheFocusWhenAsked)
{
    library().loadPresetWithName ("Beta");

    // Not showing: nothing changes.
    panel->prepareToShow (true);
    EXPECT_TRUE (panel->nameEditor->isEmpty());

    showInWindow();
    panel->nameEditor->setText ("old", false);
    juce::Component::unfocusAllComponents();
    // False fills the field from the loaded preset's name but leaves focus alone. True, below,
    // also takes the focus.
    panel->prepareToShow (false);
    EXPECT_EQ (panel->nameEditor->getText(), "Beta");
    EXPECT_FALSE (panel->nameEditor->hasKeyboardFocus (true));

    panel->prepareToShow (true);
    EXPECT_TRUE (panel->nameEditor->hasKeyboardFocus (true));
}

TEST_F (LibraryPanelFixture, TheWindowShowsThePageWithTheLoadedNameInFocus)
{
    showEditorWithAlphaLoaded();

    // The second argument asks for focus, which the page's name field must then hold.
    manager().setShowLibrary (true, true);
    auto& page = *editor->libraryPanel;
    EXPECT_TRUE (page.isShowing());
    EXPECT_EQ (page.nameEditor->getText(), "Alpha");
    EXPECT_TRUE (page.nameEditor->hasKeyboardFocus (true));
    // The bottom panel is hidden while the library page shows.
    EXPECT_FALSE (editor->bottomPanel->isVisible());
}

TEST_F (LibraryPanelFixture, AHalfTypedNameStaysThroughRepeatedAnnouncementsUntilThePageOpensAgain)
{
    showEditorWithAlphaLoaded();
    auto& host = *editorHost;
    auto& field = *editor->libraryPanel->nameEditor;

    // The user opens the page with its name field in focus and replaces the name.
    const auto typeHalfAName = [&]
    {
        manager().setShowLibrary (false, false);
        // Closing and reopening with focus puts the field in focus. Ctrl+A then selects all, so
        // the typed letters replace the name.
        manager().setShowLibrary (true, true);
        ASSERT_TRUE (field.hasKeyboardFocus (true));
        ASSERT_TRUE (
            host.getHeadlessPeer()->handleKeyPress (juce::KeyPress ('a', juce::ModifierKeys::ctrlModifier, 0)));

        for (auto character : juce::String ("Night ri"))
            host.getHeadlessPeer()->handleKeyPress (juce::KeyPress (static_cast<int> (character), {}, character));

        ASSERT_EQ (field.getText(), "Night ri");
    };

    const auto fromAnotherThread = [this] (std::function<void()> change)
    {
        // The change runs on its own thread and is joined. Its announcements reach the window only
        // when the pump runs after the join.
        std::thread (change).join();
        KXTest::pumpMessages();
    };

    struct Case
    {
        const char* what;
        std::function<void()> announce;
        const char* shown;
    };

    // Each row gives a label, a change to announce, and the text the field must show afterwards. A
    // half-typed name survives when the window only hears of the final state. It is replaced when
    // the close and reopen are both seen, or when a preset load is announced.
    const Case cases[] = {
        {"the catch-up after a full queue",
         [&]
         {
             fromAnotherThread (
                 [this]
                 {
                     // The message queue is filled before the tooltip toggle, so the window's
                     // catch-up runs while the page stays open.
                     KXTest::fillMessageThreadQueue();
                     manager().setToolTipsActive (!manager().toolTipsActive);
                 });
         },
         "Night ri"},
        {"the page closed and opened again before the window heard of it",
         [&]
         {
             fromAnotherThread (
                 [this]
                 {
                     manager().setShowLibrary (false, false);
                     // Both changes happen before the message thread runs, so the window sees an
                     // open page and keeps the text.
                     manager().setShowLibrary (true, false);
                 });
         },
         "Night ri"},
        {"the page closed and opened again",
         [this]
         {
             // Run on the message thread, the close is seen, so the reopen refills the field with
             // "Alpha".
             manager().setShowLibrary (false, false);
             manager().setShowLibrary (true, false);
         },
         "Alpha"},
        {"a preset loaded, then the page opened",
         [this]
         {
             library().loadPresetWithName ("Beta");
             manager().setShowLibrary (true, false);
         },
         "Beta"},
        {"a preset loaded and the page opened again before the window heard of it",
         [&]
         {
             fromAnotherThread (
                 [this]
                 {
                     // Even when the window never sees the page closed, the load refills the
                     // field.
                     library().loadPresetWithName ("Alpha");
                     manager().setShowLibrary (true, false);
                 });
         },
         "Alpha"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case starts from a freshly typed "Night ri".
        typeHalfAName();
        c.announce();
        EXPECT_TRUE (editor->libraryPanel->isShowing());
        EXPECT_EQ (field.getText(), juce::String (c.shown));
    }
}

TEST_F (LibraryPanelFixture, ImportAndExportOpenTheirChoosersInTheRightFolder)
{
    // The chooser is a real dialog on the desktop, so it needs a display.
    KX_SKIP_WITHOUT_DISPLAY();

    // A last import folder deleted since: the chooser starts in the presets folder.
    const auto gone = KXTest::home().getChildFile ("gone");
    ASSERT_TRUE (gone.createDirectory().wasOk());
    {
        // lastPath is written under the library's lock.
        const juce::ScopedLock sl (library().libraryLock);
        library().lastPath = gone;
    }
    // The remembered folder no longer exists, so the chooser must fall back to the presets folder.
    gone.deleteRecursively();

    const auto openBrowser = []() -> juce::FileBrowserComponent*
    {
        // The search runs from the topmost desktop component down. It returns the browser found
        // two levels inside the first file-chooser dialog, or null when none is open.
        for (int i = juce::Desktop::getInstance().getNumComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::Desktop::getInstance().getComponent (i)))
                for (auto* child : box->getChildren())
                    if (auto* content = child)
                        for (auto* inner : content->getChildren())
                            if (auto* browser = dynamic_cast<juce::FileBrowserComponent*> (inner))
                                return browser;
        return nullptr;
    };

    struct Case
    {
        juce::TextButton* button;
        bool saveMode;
    };

    for (const auto& c : {Case{panel->importButton.get(), false}, Case{panel->exportButton.get(), false}})
    {
        SCOPED_TRACE (c.button->getButtonText());
        c.button->triggerClick();
        KXTest::pumpMessages();
        ASSERT_NE (library().fileChooser, nullptr);

        auto* browser = openBrowser();
        ASSERT_NE (browser, nullptr);
        // The root folder shows where the chooser started, here the presets folder and not the
        // deleted one.
        EXPECT_EQ (browser->getRoot(), storage.presetsFolder);
        EXPECT_EQ (browser->isSaveMode(), c.saveMode);

        // Dropping the library's chooser and pumping closes the dialog, so the next case starts
        // without one.
        library().fileChooser.reset();
        KXTest::pumpMessages();
        EXPECT_EQ (openBrowser(), nullptr);
    }
}
