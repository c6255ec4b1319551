#pragma once

#include <memory>
#include <vector>

#include "KXWidgetGallery.h"
#include "gui_kit/KXComboBoxLAF.h"
#include "gui_kit/KXDefaultLAF.h"
#include "gui_kit/KXPopupLAF.h"
#include "gui_kit/KXPresetsScrollbarLAF.h"
#include "gui_kit/KXTextButtonLAF.h"
#include "gui_kit/KXTooltipWindow.h"

/** The three menu looks, each a menu of a header, a highlighted, a ticked and a disabled item
    and a separator, painted item by item at the heights their look-and-feel asks for. Menus
    themselves open only on a display; the tests open real ones. */
class KXMenusGallery : public KXGallery
{
public:
    KXMenusGallery();
    void paint (juce::Graphics& g) override;

private:
    KXPopupLAF popupLook;
    KXDefaultLAF defaultLook;
    KXComboBoxLAF comboLook;
};

/** Combo boxes in the window-wide and the settings panel's look, the text buttons' looks off and
    on, and the two scroll bars. */
class KXComboBoxesGallery : public KXGallery
{
public:
    KXComboBoxesGallery();
    ~KXComboBoxesGallery() override;
    void resized() override;

private:
    KXDefaultLAF defaultLook;
    KXComboBoxLAF comboLook;
    KXTextButtonLAF saveLook, settingsLook;
    KXPresetsScrollbarLAF presetsScrollbarLook;
    std::vector<std::unique_ptr<juce::Component>> widgets;
};

/** A short and a long tooltip at the size their look-and-feel gives them. */
class KXTooltipsGallery : public KXGallery
{
public:
    KXTooltipsGallery();
    void paint (juce::Graphics& g) override;

private:
    KXTooltipWindow::KXTooltipLAF tooltipLook;
};
