#include "editor/KXPresetItem.h"

#include <algorithm>
#include <utility>

#include "editor/KXFileNameFilter.h"
#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXImages.h"
#include "foundation/KXParametersIDs.h"
#include "foundation/KXPixels.h"
#include "gui_kit/KXToolTips.h"

namespace
{
constexpr int imageMarginPercent = 29;
constexpr float buttonWidthOfHeight = 1.52f;
constexpr float fontOfHeight = 0.5f;
constexpr float highlightCornerOfHeight = 0.15f;

} // namespace

KXPresetItem::KXPresetItem()
{
    setOpaque (true);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // A click on the bare row reaches the list box's row behind it, which selects and loads.
    setInterceptsMouseClicks (false, true);

    nameLabel = std::make_unique<juce::Label>();
    nameLabel->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The name itself lets clicks through to the row; its editor, while open, takes them, or a
    // click into the text would count as a click outside and end the edit.
    nameLabel->setInterceptsMouseClicks (false, true);
    nameLabel->setJustificationType (juce::Justification::centredLeft);
    nameLabel->setEditable (false, false, false);
    nameLabel->setMinimumHorizontalScale (1.0f);
    addAndMakeVisible (*nameLabel);

    renameButton = makeButton (KXParametersIDs::renamePreset, "edit_off", "edit_on", true);
    deleteButton = makeButton (KXParametersIDs::deletePreset, "trash_off", "trash_on", false);
    favouriteButton = makeButton (KXParametersIDs::favoritePreset, "fav_off", "fav_on", true);

    // The rename button ends an edit by a click: it must not take the focus from the name editor
    // at the press, which would end the edit first and let the click open a new one.
    renameButton->setWantsKeyboardFocus (false);
    renameButton->setMouseClickGrabsKeyboardFocus (false);

    renameButton->onClick = [this]
    {
        if (renameButton->getToggleState())
            nameLabel->showEditor();
        else
            nameLabel->hideEditor (false);
    };

    nameLabel->onEditorShow = [this]
    {
        renameButton->setToggleState (true, juce::dontSendNotification);

        // The edit renames the preset the row showed when it began, whatever the row shows by
        // the time it ends.
        nameBeingRenamed = presetName;

        if (auto* editor = nameLabel->getCurrentTextEditor())
            editor->setInputFilter (new KXFileNameFilter (" -_()"), true);
    };

    nameLabel->onEditorHide = [this] { renameButton->setToggleState (false, juce::dontSendNotification); };

    nameLabel->onTextChange = [this]
    {
        const auto oldName = std::exchange (nameBeingRenamed, {});

        if (oldName.isNotEmpty() && onRename)
            onRename (oldName, nameLabel->getText());
    };

    deleteButton->onClick = [this]
    {
        if (onDelete)
            onDelete (presetName);
    };

    favouriteButton->onClick = [this]
    {
        if (onFavourite)
            onFavourite (presetName);
    };
}

KXPresetItem::~KXPresetItem() = default;

std::unique_ptr<KXDrawableButton> KXPresetItem::makeButton (const juce::String& id, const juce::String& offImage,
                                                            const juce::String& onImage, bool toggles)
{
    auto button = std::make_unique<KXDrawableButton>();

    if (toggles)
        button->setImages (KXImages::get (offImage), nullptr, nullptr, nullptr, KXImages::get (onImage));
    else
        button->setImages (KXImages::get (offImage), nullptr, KXImages::get (onImage));

    button->imageMarginPercent = imageMarginPercent;
    button->setClickingTogglesState (toggles);
    button->setToggleState (false, juce::dontSendNotification);
    button->setComponentID (id);
    button->setTooltip (KXToolTips::textFor (id));
    addAndMakeVisible (*button);
    return button;
}

void KXPresetItem::show (const juce::String& name, bool factory, bool favourite)
{
    // Setting a label's text closes its editor: only a row that now shows another preset, or
    // still shows a rejected edit, is rewritten.
    if (name != presetName || nameLabel->getText() != name)
        nameLabel->setText (name, juce::dontSendNotification);

    presetName = name;

    isFactory = factory;
    deleteButton->setVisible (!factory);
    renameButton->setVisible (!factory);
    resized();

    favouriteButton->setToggleState (favourite, juce::dontSendNotification);
}

void KXPresetItem::paint (juce::Graphics& g)
{
    g.fillAll (KXColours::background);

    if (highlighted)
    {
        g.setColour (KXColours::whiteActiveText.withAlpha (static_cast<juce::uint8> (0x1A)));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), highlightCornerOfHeight * static_cast<float> (getHeight()));
    }
}

void KXPresetItem::resized()
{
    auto area = getLocalBounds();
    const int buttonWidth = KXPixels::nearest (buttonWidthOfHeight, getHeight());

    const auto fromRight = [&area, buttonWidth] (juce::Component& button)
    { button.setBounds (area.removeFromRight (std::min (buttonWidth, area.getWidth()))); };

    if (!isFactory)
    {
        fromRight (*deleteButton);
        fromRight (*renameButton);
    }

    fromRight (*favouriteButton);

    nameLabel->setBounds (area);
    nameLabel->setFont (KXFonts::bold (fontOfHeight * static_cast<float> (getHeight())));
}
