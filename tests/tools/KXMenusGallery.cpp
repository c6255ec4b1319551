/*
 * Paints menus, combo boxes, text buttons, scroll bars and tooltips into the cells of a KXGallery
 * grid, so they can be looked over side by side. Each class passes its column titles and then its
 * row titles to KXGallery, and places content with cell(row, column), row first. Menus and
 * tooltips are painted straight through their look-and-feel's drawing methods, with no menu or
 * tooltip window opened. The combo-box gallery instead owns real widgets, pushed in a fixed order
 * that resized() addresses by index.
 */
#include "KXMenusGallery.h"

#include "foundation/KXColours.h"
#include "gui_kit/KXToolTips.h"

namespace
{
// The flags match the separator, active, highlighted and ticked arguments of the look's item
// drawing; header items go to the section header drawing instead.
struct MenuItem
{
    juce::String text;
    bool separator, header, active, highlighted, ticked;
};

// From top to bottom: a header, a highlighted item, a ticked item, a separator and a disabled
// item.
const std::vector<MenuItem> menuItems{
    {"GENERATE REMIXES", false, true, true, false, false},
    {"Learn MIDI CC", false, false, true, true, false},
    {"CC 74", false, false, true, false, true},
    {{}, true, false, true, false, false},
    {"Empty", false, false, false, false, false},
};

/** Paints a menu as the framework lays it out: the background, then each item at its ideal height. */
void paintMenu (juce::Graphics& g, juce::LookAndFeel& look, juce::Rectangle<int> area)
{
    std::vector<int> heights;
    int total = 0;

    for (const auto& item : menuItems)
    {
        int width = area.getWidth(), height = 0;
        // The look writes the item's ideal height into height; width goes in as the area's width
        // and is not read back.
        look.getIdealPopupMenuItemSize (item.text, item.separator, 0, width, height);
        heights.push_back (height);
        total += height;
    }

    // The menu is as tall as its items but no taller than the cell: items totalling 150 px in a
    // 300 px cell give a 150 px menu.
    const auto menu = area.withHeight (juce::jmin (total, area.getHeight()));
    // The clip and origin are undone on return, so cells drawn later are not affected.
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (menu);
    g.setOrigin (menu.getPosition());

    {
        // A save state of its own, so whatever the background drawing leaves set does not reach
        // the items.
        const juce::Graphics::ScopedSaveState background (g);
        look.drawPopupMenuBackground (g, menu.getWidth(), menu.getHeight());
    }

    int y = 0;
    for (size_t i = 0; i < menuItems.size(); ++i)
    {
        const auto& item = menuItems[i];
        // Items stack from y 0 in the menu's own coordinates, each at the height measured above.
        const juce::Rectangle<int> itemArea (0, y, menu.getWidth(), heights[i]);

        // Other items are drawn with no submenu, no shortcut text, no icon and no text colour.
        if (item.header)
            look.drawPopupMenuSectionHeader (g, itemArea, item.text);
        else
            look.drawPopupMenuItem (g, itemArea, item.separator, item.active, item.highlighted, item.ticked, false,
                                    item.text, {}, nullptr, nullptr);
        y += heights[i];
    }
}
} // namespace

KXMenusGallery::KXMenusGallery() : KXGallery ({"POPUP", "WINDOW-WIDE", "COMBO BOX"}, {"MENU"}) {}

void KXMenusGallery::paint (juce::Graphics& g)
{
    KXGallery::paint (g);
    paintMenu (g, popupLook, cell (0, 0));
    paintMenu (g, defaultLook, cell (0, 1));

    // A combo box's menu: the popup look's panel with the window-wide look's items.
    paintMenu (g, comboLook, cell (0, 2));
}

KXComboBoxesGallery::KXComboBoxesGallery()
    : KXGallery ({"OFF", "ON", "SCROLL BARS"}, {"COMBO BOX (WINDOW-WIDE, SETTINGS)", "WINDOW-WIDE BUTTON", "LIBRARY SAVE", "SETTINGS"})
{
    settingsLook.fontPercent = 25.0f;
    settingsLook.onColour = KXColours::buttonActive;
    settingsLook.offColour = KXColours::selectedItem;
    // The save look's text colours: the inactive white when on and the active white when off.
    saveLook.textOnColour = KXColours::whiteInactiveText;
    saveLook.textOffColour = KXColours::whiteActiveText;

    // The push order fixes the indices that resized() uses: 0 and 1 are the combo boxes, 2 to 7
    // the buttons, look by look with off before on, and 8 and 9 the scroll bars.
    for (auto* look : std::initializer_list<juce::LookAndFeel*>{&defaultLook, &comboLook})
    {
        auto box = std::make_unique<juce::ComboBox>();
        box->addItemList ({"C-2", "C-1", "C0"}, 1);
        box->setSelectedId (3, juce::dontSendNotification);
        box->setLookAndFeel (look);
        widgets.push_back (std::move (box));
    }

    for (auto* look : std::initializer_list<juce::LookAndFeel*>{&defaultLook, &saveLook, &settingsLook})
        for (const bool on : {false, true})
        {
            auto button = std::make_unique<juce::TextButton> (on ? "ON" : "OFF");
            button->setToggleState (on, juce::dontSendNotification);
            button->setLookAndFeel (look);
            widgets.push_back (std::move (button));
        }

    for (auto* look : std::initializer_list<juce::LookAndFeel*>{&defaultLook, &presetsScrollbarLook})
    {
        auto bar = std::make_unique<juce::ScrollBar> (true);
        bar->setRangeLimits (0.0, 100.0);
        bar->setCurrentRange (20.0, 30.0);
        bar->setLookAndFeel (look);
        widgets.push_back (std::move (bar));
    }

    for (auto& widget : widgets)
        addAndMakeVisible (*widget);
}

KXComboBoxesGallery::~KXComboBoxesGallery()
{
    // Widgets drop their looks before any member is destroyed.
    for (auto& widget : widgets)
        widget->setLookAndFeel (nullptr);
}

void KXComboBoxesGallery::resized()
{
    // Keeps the cell's width and centre, with a 44 px height.
    const auto fit = [] (juce::Rectangle<int> area) { return area.withSizeKeepingCentre (area.getWidth(), 44); };

    widgets[0]->setBounds (fit (cell (0, 0)));
    widgets[1]->setBounds (fit (cell (0, 1)));

    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 2; ++column)
            widgets[(size_t) (2 + 2 * row + column)]->setBounds (fit (cell (row + 1, column)));

    // Both bars span column 2 from row 0 to row 3; the 12 px default bar stands a quarter of the
    // way across and the 26 px presets bar half way.
    const auto bars = cell (0, 2).getUnion (cell (3, 2));
    widgets[8]->setBounds (bars.getX() + bars.getWidth() / 4, bars.getY(), 12, bars.getHeight());
    widgets[9]->setBounds (bars.getX() + bars.getWidth() / 2, bars.getY(), 26, bars.getHeight());
}

KXTooltipsGallery::KXTooltipsGallery() : KXGallery ({"SHORT", "LONG"}, {"TOOLTIP"}) {}

void KXTooltipsGallery::paint (juce::Graphics& g)
{
    KXGallery::paint (g);

    int column = 0;
    for (const auto& id : {"Undo", "COMPLEXITY"})
    {
        const auto& text = KXToolTips::toolTipsForIDs.at (id);
        const auto area = cell (0, column++);
        // Only the size is used, and each tooltip is drawn at its cell's top left corner.
        const auto size = tooltipLook.getTooltipBounds (text, {}, {0, 0, 1920, 1080});

        // The origin is restored after each tooltip.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (area.getPosition());
        tooltipLook.drawTooltip (g, text, size.getWidth(), size.getHeight());
    }
}
