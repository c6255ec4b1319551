/*
 * Checks the header's preset strip: how it lays out its six buttons, how the name button paints,
 * and how clicks and library-manager changes reach the shown name, the favourite toggle, the
 * preset files and the library view. The fixture builds a test instance with three user presets
 * and a controller over its manager. It shows the controller in a window and drives it with a
 * desktop mouse that sends real clicks, so fixture tests are skipped without a display. The two
 * layout tests build their own instance and controller and use neither window nor mouse.
 */
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "editor/KXEditor.h"
#include "editor/KXEditorTestSupport.h"
#include "editor/KXPresetController.h"
#include "foundation/KXFonts.h"
#include "foundation/KXParametersIDs.h"
#include "foundation/KXSafeXml.h"
#include "gui_kit/KXToolTips.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXImageChecks.h"
#include "support/KXPresetFiles.h"
#include "support/KXSnapshots.h"

namespace
{
/** What the manager reports of the library view. */
struct LibraryViewEvents : KXManager::Listener
{
    // Stores each (show, focusName) pair in call order, so a test can compare the whole sequence
    // at once.
    void showLibraryChanged (bool show, bool focusName) override { events.emplace_back (show, focusName); }
    std::vector<std::pair<bool, bool>> events;
};

/** A controller over three user presets, in a shown window twice the header's size, driven by
    the desktop's mouse. */
class PresetControllerTest : public KXTest::FreshPresetFolders
{
protected:
    // Builds the instance, the controller, the window and the mouse in that order, because each
    // later object is built over the one before it.
    void SetUp() override
    {
        // The base set-up runs before the display check, so the base tear-down always has a
        // matching set-up, even for a skipped test.
        KXTest::FreshPresetFolders::SetUp();
        KX_SKIP_WITHOUT_DISPLAY();

        instance = instanceWithUserPresets ({"Alpha", "Beta", "Gamma"});
        controller = std::make_unique<KXPresetController> (instance->manager);
        // 646 by 120 is twice 323 by 60, the second size checked in the layout test, so the
        // buttons sit where that test expects them.
        window = std::make_unique<KXTest::PanelWindow> (*controller, juce::Rectangle<int>{40, 40, 646, 120});
        mouse = std::make_unique<KXTest::DesktopMouse> (*window);
    }

    // Undoes the set-up in reverse, because the mouse drives the window, the window shows the
    // controller and the controller works on the instance's manager. Freeing the controller before
    // its window would leave the window holding a destroyed component.
    void TearDown() override
    {
        mouse.reset();
        window.reset();
        controller.reset();
        instance.reset();
        KXTest::FreshPresetFolders::TearDown();
    }

    KXManager& manager() { return instance->manager; }
    KXLibraryManager& library() { return instance->library(); }
    juce::String shownName() const { return controller->nameButton->getButtonText(); }
    bool favouriteShown() const { return controller->favoriteButton->getToggleState(); }

    // Reads the flag from the file itself rather than asking the library, so it shows what reached
    // the disk. A missing or unparsable file gives false.
    bool favouriteInFile (const juce::String& name)
    {
        const auto xml = KXSafeXml::parseFile (library().getPresetFile (name));
        return xml != nullptr && xml->getBoolAttribute ("favorite");
    }

    std::unique_ptr<KXTest::Instance> instance;
    std::unique_ptr<KXPresetController> controller;
    std::unique_ptr<KXTest::PanelWindow> window;
    std::unique_ptr<KXTest::DesktopMouse> mouse;
};
} // namespace

TEST (KXPresetControllerLayout, ButtonsAreFractionsOfTheWidth)
{
    KXTest::Instance instance;
    KXPresetController controller (instance.manager);

    struct Layout
    {
        int width, height;
        juce::Rectangle<int> previous, name, next, favorite, menu, save;
    };

    // Each button starts where the one before ends. At 323 wide they cover 40+153+33+35+26+29 =
    // 316 pixels, leaving 7 on the right. At 646 they cover 631, leaving 15. Doubling the size
    // gives 79 rather than 80 for the first button, so each width is worked out from the full
    // width rather than scaled from the smaller layout. A zero size must give every button empty
    // bounds.
    const Layout layouts[] = {
        {323,
         60,
         {0, 0, 40, 60},
         {40, 0, 153, 60},
         {193, 0, 33, 60},
         {226, 0, 35, 60},
         {261, 0, 26, 60},
         {287, 0, 29, 60}},
        {646,
         120,
         {0, 0, 79, 120},
         {79, 0, 305, 120},
         {384, 0, 65, 120},
         {449, 0, 70, 120},
         {519, 0, 53, 120},
         {572, 0, 59, 120}},
        {0, 0, {}, {}, {}, {}, {}, {}},
    };

    // Each failure message carries the width, so a wrong layout can be told apart from the others.
    for (const auto& layout : layouts)
    {
        controller.setSize (layout.width, layout.height);
        EXPECT_EQ (controller.previousButton->getBounds(), layout.previous) << layout.width;
        EXPECT_EQ (controller.nameButton->getBounds(), layout.name) << layout.width;
        EXPECT_EQ (controller.nextButton->getBounds(), layout.next) << layout.width;
        EXPECT_EQ (controller.favoriteButton->getBounds(), layout.favorite) << layout.width;
        EXPECT_EQ (controller.menuButton->getBounds(), layout.menu) << layout.width;
        EXPECT_EQ (controller.saveButton->getBounds(), layout.save) << layout.width;
    }

    // The name, save and menu controls share the tooltip of "save"; no control uses "menu".
    for (auto* button : {static_cast<juce::Button*> (controller.nameButton.get()),
                         static_cast<juce::Button*> (controller.saveButton.get()),
                         static_cast<juce::Button*> (controller.menuButton.get())})
    {
        EXPECT_EQ (button->getComponentID(), KXParametersIDs::save);
        EXPECT_EQ (button->getTooltip(), "Show presets panel");
        EXPECT_TRUE (button->getClickingTogglesState());
    }

    EXPECT_EQ (controller.favoriteButton->getComponentID(), KXParametersIDs::favoritePreset);
    EXPECT_EQ (controller.nextButton->getComponentID(), KXParametersIDs::incrementPreset);
    EXPECT_EQ (controller.nextButton->getTooltip(), "Load the next preset from the list.");
    EXPECT_EQ (controller.previousButton->getComponentID(), KXParametersIDs::decrementPreset);
    EXPECT_FALSE (controller.nextButton->getClickingTogglesState());
    EXPECT_FALSE (controller.previousButton->getClickingTogglesState());
    // The image margins differ by button: 42 for save and 43 for both arrows.
    EXPECT_EQ (controller.saveButton->imageMarginPercent, 42);
    EXPECT_EQ (controller.nextButton->imageMarginPercent, 43);
    EXPECT_EQ (controller.previousButton->imageMarginPercent, 43);
}

TEST (KXPresetControllerLayout, TheNameIsCutWithAnEllipsisAndDimmedWhileHeld)
{
    KXTest::Instance instance;
    KXPresetController controller (instance.manager);
    auto& lookAndFeel = controller.presetButtonLAF;
    auto& name = *controller.nameButton;
    name.setSize (150, 60);

    // Paints the expected name directly with the same colour and font, so a pixel-by-pixel
    // comparison shows whether the button's painting matches.
    const auto reference = [&name] (bool ellipsis)
    {
        return KXTest::paintImage (name.getWidth(), name.getHeight(),
                                   [&] (juce::Graphics& g)
                                   {
                                       g.setColour (KXColours::whiteActiveText);
                                       // The font height is a fraction of the 60-pixel button
                                       // height: 0.18 × 60 gives about 10.8.
                                       g.setFont (KXFonts::bold (0.17999999f * 60.0f));
                                       g.drawText (name.getButtonText(), 0, 0, 150, 60, juce::Justification::centred,
                                                   ellipsis);
                                   });
    };

    name.setButtonText ("A preset name far too long for the strip");
    const auto longName = KXTest::paintTextButton (lookAndFeel, name, false);
    // The long name matches only the reference drawn with an ellipsis, which proves the button
    // cuts the text rather than clipping it.
    EXPECT_TRUE (KXTest::samePixels (longName, reference (true)));
    EXPECT_FALSE (KXTest::samePixels (longName, reference (false)));

    // No background; white text, at half opacity while held down.
    name.setButtonText ("Beat");
    const auto up = KXTest::paintTextButton (lookAndFeel, name, false);
    const auto down = KXTest::paintTextButton (lookAndFeel, name, true);
    // Finds the highest alpha of any pixel, which shows the text's opacity once the pixels without
    // ink are set aside.
    const auto strongest = [] (const juce::Image& image)
    {
        juce::uint8 alpha = 0;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                alpha = std::max (alpha, image.getPixelAt (x, y).getAlpha());

        return alpha;
    };

    EXPECT_GT (KXTest::countPixels (up, KXColours::whiteActiveText), 50);
    EXPECT_EQ (strongest (up), 0xff);
    // 0x80 is 128 of 255, so the held button draws its text at about half opacity.
    EXPECT_EQ (strongest (down), 0x80);
    const auto inked = [] (juce::Colour c) { return c.getAlpha() > 0; };
    // Both states ink the same number of pixels, so holding the button changes only the opacity
    // and does not move or resize the text.
    EXPECT_EQ (KXTest::countPixels (up, up.getBounds(), inked), KXTest::countPixels (down, down.getBounds(), inked))
        << "the same text in the same place";
    // A transparent corner shows that no background is painted behind the text.
    EXPECT_EQ (up.getPixelAt (2, 2).getAlpha(), 0);
}

TEST_F (PresetControllerTest, WithNoPresetLoadedTheNameSaysSoAndTheFavouriteStaysOff)
{
    EXPECT_EQ (shownName(), "No Preset Loaded");
    EXPECT_FALSE (favouriteShown());

    // With nothing loaded, a click on the star must neither turn the star on nor raise a popup.
    mouse->click (*controller->favoriteButton);
    EXPECT_FALSE (favouriteShown());
    EXPECT_TRUE (KXTest::popupTypes (manager()).empty());
}

TEST_F (PresetControllerTest, NextAndPreviousStepThroughTheListAndTheNameFollows)
{
    // Starting from no preset, next goes to the first name. Alpha → next Beta → previous Alpha →
    // previous wraps to the last, Gamma.
    mouse->click (*controller->nextButton);
    EXPECT_EQ (shownName(), "Alpha");
    mouse->click (*controller->nextButton);
    EXPECT_EQ (shownName(), "Beta");
    mouse->click (*controller->previousButton);
    mouse->click (*controller->previousButton);
    EXPECT_EQ (shownName(), "Gamma") << "wraps at the start";
    EXPECT_EQ (library().getCurrentPresetName(), "Gamma");
    // The arrows do not toggle on click, so they never stay lit after a step.
    EXPECT_FALSE (controller->nextButton->getToggleState());
    EXPECT_FALSE (controller->previousButton->getToggleState());
}

TEST_F (PresetControllerTest, TheFavouriteIsReadBackFromThePresetFile)
{
    // Marks Beta while nothing is loaded, so the star can only learn the flag by reading Beta's
    // file when it is loaded.
    library().setPresetFavorite ("Beta"); // marked earlier, not loaded
    ASSERT_TRUE (favouriteInFile ("Beta"));

    // After a load the button shows the loaded preset's flag.
    library().loadPresetWithName ("Beta");
    EXPECT_EQ (shownName(), "Beta");
    EXPECT_TRUE (favouriteShown());
    // Stepping back from Beta loads Alpha, whose file carries no flag, so the star goes off.
    mouse->click (*controller->previousButton);
    EXPECT_EQ (shownName(), "Alpha");
    EXPECT_FALSE (favouriteShown());

    // A click flips the flag in the file.
    mouse->click (*controller->favoriteButton);
    EXPECT_TRUE (favouriteShown());
    EXPECT_TRUE (favouriteInFile ("Alpha"));
    mouse->click (*controller->favoriteButton);
    EXPECT_FALSE (favouriteShown());
    EXPECT_FALSE (favouriteInFile ("Alpha"));

    // A change made elsewhere (the library panel) is mirrored.
    library().setPresetFavorite ("Alpha");
    EXPECT_TRUE (favouriteShown());

    // A file that cannot be written keeps its flag, and so does the button.
    ASSERT_TRUE (library().getPresetFile ("Alpha").setReadOnly (true));
    mouse->click (*controller->favoriteButton);
    EXPECT_TRUE (favouriteShown());
    EXPECT_TRUE (favouriteInFile ("Alpha"));
    EXPECT_EQ (KXTest::popupTypes (manager()), std::vector<KXPopupType>{KXPopupType::presetSaveFailed});
    library().getPresetFile ("Alpha").setReadOnly (false);

    // A file damaged behind the library's back reads as no favourite.
    KXTest::writeFile (library().getPresetFile ("Alpha"), "<KXVellipTag favorite=\"1\"");
    // This call notifies the strip, which reads the damaged file and finds no flag to show.
    library().setPresetFavorite ("Alpha");
    EXPECT_FALSE (favouriteShown());
}

TEST_F (PresetControllerTest, SavingAndRenamingShowTheNewName)
{
    library().loadPresetWithName ("Gamma");
    library().setPresetFavorite ("Gamma");
    ASSERT_TRUE (favouriteShown());

    // A new preset is saved without the favourite mark.
    library().savePreset ("Mine");
    EXPECT_EQ (shownName(), "Mine");
    EXPECT_FALSE (favouriteShown());

    // Renaming the loaded preset renames the strip; its mark moves with the file.
    library().setPresetFavorite ("Mine");
    // The rename takes the preset's index in the library's name list, so that index is looked up
    // just before the call.
    library().renamePreset (library().presetNames.indexOf ("Mine"), "Yours");
    EXPECT_EQ (shownName(), "Yours");
    EXPECT_TRUE (favouriteShown());

    // Renaming another preset leaves the strip alone; removing the loaded one empties it.
    library().renamePreset (library().presetNames.indexOf ("Alpha"), "Omega");
    EXPECT_EQ (shownName(), "Yours");
    // Removing the loaded preset returns the strip to the text it shows when nothing is loaded,
    // with the star off.
    library().removePreset ("Yours");
    EXPECT_EQ (shownName(), "No Preset Loaded");
    EXPECT_FALSE (favouriteShown());
}

TEST_F (PresetControllerTest, TheThreeLibraryTogglesAgree)
{
    LibraryViewEvents view;
    // The listener is removed at the end of the test, before it goes out of scope. Only non-fatal
    // checks come before that, so the removal is always reached.
    manager().listeners.add (&view);
    auto& name = *controller->nameButton;
    auto& save = *controller->saveButton;
    auto& menu = *controller->menuButton;
    const auto shown = [&] {
        return std::vector<bool>{name.getToggleState(), save.getToggleState(), menu.getToggleState()};
    };
    const std::vector<bool> allOn{true, true, true}, allOff{false, false, false};

    // Only the save button asks for the keyboard focus in the library's name field.
    mouse->click (save);
    EXPECT_TRUE (manager().showLibrary);
    EXPECT_EQ (shown(), allOn);
    mouse->click (menu);
    EXPECT_FALSE (manager().showLibrary);
    EXPECT_EQ (shown(), allOff);
    mouse->click (name);
    EXPECT_EQ (shown(), allOn);
    mouse->click (save);
    EXPECT_EQ (shown(), allOff);
    mouse->click (menu);
    EXPECT_EQ (shown(), allOn);

    // One pair per click above: save opens with focus, menu closes, name opens, save closes and
    // still asks for focus, menu opens.
    const std::vector<std::pair<bool, bool>> expected{
        {true, true}, {false, false}, {true, false}, {false, true}, {true, false}};
    EXPECT_EQ (view.events, expected);

    // An extra panel closes the library.
    manager().setExtraPanel (KXExtraPanel::settings);
    EXPECT_FALSE (manager().showLibrary);
    EXPECT_EQ (shown(), allOff);

    // A load closes it too.
    manager().setShowLibrary (true, false);
    EXPECT_EQ (shown(), allOn);
    // Loading a preset closes the library view, so the toggles drop back to off.
    library().loadPresetWithName ("Beta");
    EXPECT_EQ (shown(), allOff);

    manager().listeners.remove (&view);
}

TEST_F (PresetControllerTest, InTheWindowTheTogglesSwitchToTheLibraryAndBack)
{
    // The whole editor, so that the header's buttons act on the window's view.
    mouse.reset();
    window.reset();
    controller.reset();
    auto editor = std::make_unique<KXEditor> (instance->processor);
    KXTest::PanelWindow editorWindow (*editor, {40, 40, 1067, 800});
    KXTest::DesktopMouse editorMouse (editorWindow);
    auto& presets = *editor->headerPanel->presetController;

    editorMouse.click (*presets.menuButton);
    EXPECT_TRUE (editor->libraryPanel->isVisible());
    EXPECT_FALSE (editor->controlPanel->isVisible());

    // The settings toggle of the header covers the library and switches the three toggles off.
    editorMouse.click (*editor->headerPanel->settingsButton);
    EXPECT_TRUE (editor->settingsPanel->isVisible());
    EXPECT_FALSE (editor->libraryPanel->isVisible());
    EXPECT_FALSE (presets.menuButton->getToggleState());

    editorMouse.click (*presets.nameButton);
    EXPECT_TRUE (editor->libraryPanel->isVisible());
    EXPECT_FALSE (editor->settingsPanel->isVisible());
    EXPECT_FALSE (editor->headerPanel->settingsButton->getToggleState());

    // Next loads Alpha from no preset, and the load closes the library, so the control panel shows
    // again.
    editorMouse.click (*presets.nextButton);
    EXPECT_EQ (presets.nameButton->getButtonText(), "Alpha");
    EXPECT_FALSE (editor->libraryPanel->isVisible()) << "a load closes the library";
    EXPECT_TRUE (editor->controlPanel->isVisible());
}

TEST_F (PresetControllerTest, WithNoPresetsAtAllNextAndPreviousDoNothing)
{
    // Everything is freed and the preset folders removed, so the new instance starts with an empty
    // list. The tear-down later finds its pointers null, apart from the instance set again here.
    mouse.reset();
    window.reset();
    controller.reset();
    instance.reset();
    KXTest::removePresetFolders();

    instance = instanceWithUserPresets ({});
    ASSERT_TRUE (library().presetNames.isEmpty());
    KXPresetController empty (manager());
    KXTest::PanelWindow emptyWindow (empty, {40, 40, 646, 120});
    KXTest::DesktopMouse emptyMouse (emptyWindow);

    // With an empty list, neither arrow may load a preset, light the star or raise a popup.
    emptyMouse.click (*empty.nextButton);
    emptyMouse.click (*empty.previousButton);
    EXPECT_EQ (empty.nameButton->getButtonText(), "No Preset Loaded");
    EXPECT_FALSE (empty.favoriteButton->getToggleState());
    EXPECT_TRUE (KXTest::popupTypes (manager()).empty());
}
