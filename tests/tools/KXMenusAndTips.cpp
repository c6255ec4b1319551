// Renders the window-wide look's menus, combo boxes, buttons and scroll bars and the tooltip
// boxes into PNG files, so that a person can check them. Menus are opened for real inside a
// panel; the framework places them on a display, so run it under tests/support/with-display.sh.
// Usage: vellip_menus_and_tips output-folder

#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "../support/KXHeadlessWindow.h"
#include "KXPngFile.h"
#include "foundation/KXColours.h"
#include "gui_kit/KXComboBoxLAF.h"
#include "gui_kit/KXDefaultLAF.h"
#include "gui_kit/KXPopupLAF.h"
#include "gui_kit/KXPresetsScrollbarLAF.h"
#include "gui_kit/KXTextButtonLAF.h"
#include "gui_kit/KXToolTips.h"
#include "gui_kit/KXTooltipWindow.h"

namespace juce
{
// Declares the framework's own function that delivers one waiting message from the system queue,
// so the tool can drain that queue without running a message loop; with true it returns false once
// nothing is waiting.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
/** A panel in the window's colours that menus open inside, shown as a window that needs no
    connection to the display. */
struct Panel : KXTest::HeadlessWindow
{
    // Fills the whole panel with a vertical gradient from its top colour at y 0 to its bottom
    // colour at the panel's height.
    void paint (juce::Graphics& g) override
    {
        g.setGradientFill ({KXColours::mainPanelTopGradient, 0.0f, 0.0f, KXColours::mainPanelBottomGradient, 0.0f,
                            static_cast<float> (getHeight()), false});
        g.fillAll();
    }
};

/** Delivers what is waiting on the message thread a few times over, so menus open and close. */
void pumpMessages()
{
    // Twenty rounds of draining the queue and then sleeping 5 ms, so that messages posted during
    // the pauses, such as by timers, are delivered too; about 100 ms or more in all.
    for (int i = 0; i < 20; ++i)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        juce::Thread::sleep (5);
    }
}

juce::Image snapshot (juce::Component& component)
{
    // Includes children and clips to the bounds, at scale 2, so a 420 by 360 panel gives an 840 by
    // 720 pixel image.
    return component.createComponentSnapshot (component.getLocalBounds(), true, 2.0f);
}

/** A menu opened under the anchor, the way its owner opens it, with the top item highlighted. */
bool writeOpenMenu (juce::PopupMenu menu, juce::LookAndFeel& lookAndFeel, const juce::File& file)
{
    // Shown first so that the menu, which gets this panel as its parent, has a window to open in.
    Panel panel;
    panel.setSize (420, 360);
    panel.show();
    juce::Component anchor;
    panel.addAndMakeVisible (anchor);
    // A 10 px target near the top left, which the menu is positioned against.
    anchor.setBounds (60, 20, 10, 10);

    // The menu is a copy, so giving it this look leaves the caller's menu as it was; the item with
    // id 1 starts highlighted.
    menu.setLookAndFeel (&lookAndFeel);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withParentComponent (&panel)
                            .withTargetComponent (&anchor)
                            .withInitiallySelectedItem (1));

    // Taken at once: the framework closes a menu soon when no window of the process has the focus.

    const bool written = writePngFile (snapshot (panel), file);
    // Closing and then pumping lets the menu finish closing while the panel and the anchor still
    // exist, since both are destroyed on return.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages();
    return written;
}

bool writeComboBoxes (const juce::File& folder)
{
    // Looks are declared before the components so they outlive them, and the boxes also drop their
    // looks before returning.
    KXDefaultLAF defaultLookAndFeel;
    KXComboBoxLAF comboLookAndFeel;
    Panel panel;
    panel.setSize (460, 340);
    panel.show();

    juce::ComboBox plain, styled;
    for (auto* box : {&plain, &styled})
    {
        // Ids start at 1, so id 3 selects "C0", and no change notification is sent.
        box->addItemList ({"C-2", "C-1", "C0", "C1", "C2", "C3"}, 1);
        box->setSelectedId (3, juce::dontSendNotification);
        panel.addAndMakeVisible (*box);
    }

    plain.setLookAndFeel (&defaultLookAndFeel);
    styled.setLookAndFeel (&comboLookAndFeel);
    plain.setBounds (20, 20, 200, 44);
    styled.setBounds (240, 20, 200, 44);

    // First shot, with both boxes closed.
    bool written = writePngFile (snapshot (panel), folder.getChildFile ("combo_boxes.png"));

    // The settings panel's box with its menu open, the current item ticked.
    styled.showPopup();
    // The write comes before && written so that it runs even after an earlier failure, while any
    // failure still makes the result false.
    written = writePngFile (snapshot (panel), folder.getChildFile ("combo_box_open.png")) && written;
    juce::PopupMenu::dismissAllActiveMenus();
    pumpMessages();

    plain.setLookAndFeel (nullptr);
    styled.setLookAndFeel (nullptr);
    return written;
}

bool writeButtonsAndScrollbars (const juce::File& folder)
{
    KXDefaultLAF defaultLookAndFeel;
    // Two copies of one look class: saveLookAndFeel keeps its defaults, and settingsLookAndFeel
    // gets the font size and colours set below.
    KXTextButtonLAF saveLookAndFeel, settingsLookAndFeel;
    settingsLookAndFeel.fontPercent = 25.0f;
    settingsLookAndFeel.onColour = KXColours::buttonActive;
    settingsLookAndFeel.offColour = KXColours::selectedItem;
    KXPresetsScrollbarLAF scrollbarLookAndFeel;

    Panel panel;
    panel.setSize (520, 200);
    juce::TextButton plainOff ("CANCEL"), plainOn ("OK"), saveOff ("SAVE"), settingsOn ("ON");
    // Sets the on state without notifying, so that the image shows each look with both an off and
    // an on button.
    plainOn.setToggleState (true, juce::dontSendNotification);
    settingsOn.setToggleState (true, juce::dontSendNotification);
    plainOff.setLookAndFeel (&defaultLookAndFeel);
    plainOn.setLookAndFeel (&defaultLookAndFeel);
    saveOff.setLookAndFeel (&saveLookAndFeel);
    settingsOn.setLookAndFeel (&settingsLookAndFeel);

    int x = 10;
    for (auto* button : {&plainOff, &plainOn, &saveOff, &settingsOn})
    {
        panel.addAndMakeVisible (*button);
        button->setBounds (x, 20, 110, 50);
        // Buttons 110 px wide and 5 px apart, at x = 10, 125, 240 and 355.
        x += 115;
    }

    // true makes the bars vertical; with the thumb covering 20 to 30 of 0 to 100, it fills a tenth
    // of the track and starts a fifth of the way down.
    juce::ScrollBar defaultBar (true), presetsBar (true);
    defaultBar.setLookAndFeel (&defaultLookAndFeel);
    presetsBar.setLookAndFeel (&scrollbarLookAndFeel);
    for (auto* bar : {&defaultBar, &presetsBar})
    {
        bar->setRangeLimits (0.0, 100.0);
        bar->setCurrentRange (20.0, 30.0);
        panel.addAndMakeVisible (*bar);
    }
    defaultBar.setBounds (30, 90, 12, 100);
    presetsBar.setBounds (80, 90, 26, 100);

    const bool written = writePngFile (snapshot (panel), folder.getChildFile ("buttons_and_scrollbars.png"));

    // Every component drops its look here, before the looks, which were declared earlier, are
    // destroyed.
    for (auto* component :
         std::initializer_list<juce::Component*>{&plainOff, &plainOn, &saveOff, &settingsOn, &defaultBar, &presetsBar})
        component->setLookAndFeel (nullptr);

    return written;
}

bool writeTooltip (const juce::String& id, const juce::File& file)
{
    KXTooltipWindow::KXTooltipLAF lookAndFeel;
    const auto& text = KXToolTips::toolTipsForIDs.at (id);
    // Asks the look for the tooltip's box at screen point 200, 400 on a 1920 by 1080 area; only
    // the width and height of that box are used.
    const auto bounds = lookAndFeel.getTooltipBounds (text, {200, 400}, {0, 0, 1920, 1080});

    // Twice the tooltip's size plus a 20 px margin on each side: a 180 by 40 tooltip gives 440 by
    // 160 pixels.
    juce::Image image (juce::Image::ARGB, (bounds.getWidth() + 40) * 2, (bounds.getHeight() + 40) * 2, true);
    {
        juce::Graphics g (image);
        // The scale is applied before the fill and the origin shift, so the 20 px offset lands 40
        // px into the image.
        g.addTransform (juce::AffineTransform::scale (2.0f));
        g.fillAll (KXColours::mainPanelTopGradient);
        g.setOrigin (20, 20);
        lookAndFeel.drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
    }

    // Prints the measured size for each tooltip id.
    std::cout << id << ": " << bounds.getWidth() << " x " << bounds.getHeight() << "\n";
    return writePngFile (image, file);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: vellip_menus_and_tips output-folder\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    // Without a primary display the menus cannot open, so the tool stops with the usage exit code.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::cerr << "menus open on a display: run this under tests/support/with-display.sh\n";
        return 2;
    }

    const juce::File folder (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    // Creates the folder if it is needed; an existing folder is kept.
    folder.createDirectory();

    KXPopupLAF popupLookAndFeel;
    popupLookAndFeel.sizeItemsToText = true;
    juce::PopupMenu learnMenu;
    learnMenu.addSectionHeader ("GENERATE REMIXES");
    learnMenu.addItem (1, "Learn MIDI CC");
    // Item 2 is enabled and ticked, and item 3 below is disabled.
    learnMenu.addItem (2, "Remove MIDI CC 74", true, true);
    learnMenu.addSeparator();
    learnMenu.addItem (3, "Empty", false);

    KXDefaultLAF defaultLookAndFeel;
    juce::PopupMenu defaultMenu;
    defaultMenu.addItem (1, "Rename");
    defaultMenu.addItem (2, "Favourite", true, true);
    defaultMenu.addSeparator();
    defaultMenu.addItem (3, "Delete", false);

    // Each step runs even after an earlier failure; the exit code is 1 if any write failed.
    bool written = writeOpenMenu (learnMenu, popupLookAndFeel, folder.getChildFile ("popup_menu.png"));
    written = writeOpenMenu (defaultMenu, defaultLookAndFeel, folder.getChildFile ("default_menu.png")) && written;
    written = writeComboBoxes (folder) && written;
    written = writeButtonsAndScrollbars (folder) && written;
    written = writeTooltip ("Undo", folder.getChildFile ("tooltip_short.png")) && written;
    written = writeTooltip ("COMPLEXITY", folder.getChildFile ("tooltip_long.png")) && written;

    // Deletes the framework's shutdown-time singletons while the GUI support set up above still
    // exists.
    juce::DeletedAtShutdown::deleteAll();
    return written ? 0 : 1;
}
