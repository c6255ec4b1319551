#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "support/KXTestHelpers.h"

namespace KXTest
{
/** A real top-level window on the display, the kind of component menus open inside. Closes any
    menu still open when it goes. */
class MenuWindow : public juce::Component
{
public:
    MenuWindow()
    {
        setBounds (100, 100, 800, 600);
        setOpaque (true);
        addToDesktop (0);
        setVisible (true);
    }

    ~MenuWindow() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        KXTest::pumpUntil ([this] { return menuShowing() == nullptr; });
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::darkgrey); }

    /** The menu window drawn inside this one, once the framework has opened it, or null. */
    juce::Component* openMenu() const
    {
        KXTest::pumpUntil ([this] { return menuShowing() != nullptr; });
        return menuShowing();
    }

    /** The child that is none of the test's own components: the menu window. */
    juce::Component* menuShowing() const
    {
        for (auto* child : getChildren())
            if (child->getName() != "anchor" && dynamic_cast<juce::ComboBox*> (child) == nullptr)
                return child;

        return nullptr;
    }
};
} // namespace KXTest
