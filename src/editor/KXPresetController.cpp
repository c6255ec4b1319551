/*
 * Lays out and drives the preset strip of the header. The constructor builds a name text button
 * and five drawable buttons. Their clicks go to the manager, to show the library, or to the
 * library manager for favourite, next and previous. It then copies the current state before
 * listening to both. Listener calls keep the name, save and menu toggles equal to the
 * shown-library flag, and keep the name and star in step with the loaded preset. resized cuts
 * fixed fractions of the width from both ends and leaves the rest to the name.
 */
#include "editor/KXPresetController.h"

#include <algorithm>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXParametersIDs.h"
#include "foundation/KXPixels.h"
#include "gui_kit/KXToolTips.h"

namespace
{
constexpr int imageMarginPercent = 42;
constexpr int arrowImageMarginPercent = 43;

// Fractions of the component's width. At 1000 px, these give about 23 margin, 91 save, 82 menu,
// 109 star, 123 previous and 101 next, leaving about 471 for the name.
constexpr float rightMarginOfWidth = 0.022999998f;
constexpr float saveOfWidth = 0.091f;
constexpr float menuOfWidth = 0.081599995f;
constexpr float favoriteOfWidth = 0.109f;
constexpr float previousOfWidth = 0.122999996f;
constexpr float nextOfWidth = 0.101f;

constexpr float insetXOfWidth = 0.0034f;
// The bar is inset a thin margin at the sides and about 27% of the height top and bottom, so it is
// roughly 46% of the height tall.
constexpr float insetYOfHeight = 0.2688f;
constexpr float cornerOfHeight = 0.16f;

constexpr float nameFontOfHeight = 0.17999999f;
// Alpha 0x80, about half opacity, dims the name while it is held down.
constexpr juce::uint8 heldDownAlpha = 0x80;
} // namespace

//==============================================================================
KXPresetController::KXPresetButtonLAF::~KXPresetButtonLAF() = default;

// Left empty so the name button draws no background of its own; the strip's paint provides the bar
// behind it.
void KXPresetController::KXPresetButtonLAF::drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&,
                                                                  bool, bool)
{
}

void KXPresetController::KXPresetButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool,
                                                            bool shouldDrawButtonAsDown)
{
    const auto colour = KXColours::whiteActiveText;
    g.setColour (shouldDrawButtonAsDown ? colour.withAlpha (heldDownAlpha) : colour);
    // The font scales with the button's height, so the name keeps its proportion when the header
    // resizes.
    g.setFont (KXFonts::bold (nameFontOfHeight * static_cast<float> (button.getHeight())));
    // The final true lets drawText shorten a name too long for the button with an ellipsis.
    g.drawText (button.getButtonText(), 0, 0, button.getWidth(), button.getHeight(), juce::Justification::centred,
                true);
}

//==============================================================================
KXPresetController::KXPresetController (KXManager& instanceManager)
    : manager (instanceManager), library (*instanceManager.libraryManager)
{
    nameButton = std::make_unique<juce::TextButton>();
    nameButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // The name toggles on click so its state can carry whether the library is open; the click
    // hands that state to the manager.
    nameButton->setClickingTogglesState (true);
    // The look-and-feel is a member and is detached in the destructor.
    nameButton->setLookAndFeel (&presetButtonLAF);
    nameButton->setComponentID (KXParametersIDs::save);
    nameButton->setTooltip (KXToolTips::textFor (KXParametersIDs::save));
    addAndMakeVisible (*nameButton);
    nameButton->onClick = [this] { manager.setShowLibrary (nameButton->getToggleState(), false); };

    addDrawableButton (saveButton, "save_on", "save_off", KXParametersIDs::save, true);
    // Only the save button asks for the keyboard focus in the library's name field.
    saveButton->onClick = [this] { manager.setShowLibrary (saveButton->getToggleState(), true); };

    // The menu button shares the save ID, so both get the same tooltip text.
    addDrawableButton (menuButton, "menu_on", "menu_off", KXParametersIDs::save, true);
    menuButton->onClick = [this] { manager.setShowLibrary (menuButton->getToggleState(), false); };

    addDrawableButton (favoriteButton, "fav_on", "fav_off", KXParametersIDs::favoritePreset, true);
    // The star's shown state is not kept from this click's toggle; favoritePresetChanged sets it
    // from the library.
    favoriteButton->onClick = [this] { library.setPresetFavorite (library.getCurrentPresetName()); };

    addDrawableButton (nextButton, "pointer_right_on", "pointer_right_off", KXParametersIDs::incrementPreset, false);
    nextButton->onClick = [this] { library.loadNextPreset(); };

    addDrawableButton (previousButton, "pointer_left_on", "pointer_left_off", KXParametersIDs::decrementPreset, false);
    previousButton->onClick = [this] { library.loadPreviousPreset(); };

    // The arrows use a one percent larger image margin than the other buttons' 42.
    nextButton->imageMarginPercent = arrowImageMarginPercent;
    previousButton->imageMarginPercent = arrowImageMarginPercent;

    // The state is copied before the listeners are added, so the buttons match the manager and
    // library from the first paint.
    showLibraryChanged (manager.showLibrary, false);
    loadedPresetChanged (library.getCurrentPresetName());

    manager.listeners.add (this);
    library.listeners.add (this);
}

KXPresetController::~KXPresetController()
{
    manager.listeners.remove (this);
    library.listeners.remove (this);

    nameButton->setLookAndFeel (nullptr);
}

void KXPresetController::addDrawableButton (std::unique_ptr<KXDrawableButton>& button, const juce::String& onImage,
                                            const juce::String& offImage, const juce::String& id, bool toggle)
{
    button = std::make_unique<KXDrawableButton>();
    button->setImageNames (offImage, onImage, toggle);
    button->imageMarginPercent = imageMarginPercent;

    // An empty ID leaves the button with no component ID and no tooltip.
    if (id.isNotEmpty())
    {
        button->setComponentID (id);
        button->setTooltip (KXToolTips::textFor (id));
    }

    // Only the toggling buttons flip on click; next and previous stay momentary.
    button->setClickingTogglesState (toggle);
    addAndMakeVisible (*button);
}

//==============================================================================
void KXPresetController::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Clamped at zero, so a very short component gives an empty bar rather than a negative height.
    const auto height = std::max (0.0f, h - 2.0f * insetYOfHeight * h);
    const juce::Rectangle<float> area{insetXOfWidth * w, insetYOfHeight * h,
                                      std::max (0.0f, w - 2.0f * insetXOfWidth * w), height};

    juce::Path background;
    background.addRoundedRectangle (area, cornerOfHeight * height);
    // Clipping to the rounded path and then filling all paints only the rounded bar.
    g.reduceClipRegion (background);
    g.fillAll (KXColours::sliderInactive);
}

void KXPresetController::resized()
{
    const int w = getWidth();
    auto free = getLocalBounds();
    // Each take is clamped to the width still free, so on a narrow strip the later buttons shrink
    // to nothing instead of overlapping.
    const auto takeRight = [&free, w] (float part)
    { return free.removeFromRight (std::min (free.getWidth(), KXPixels::nearest (part, w))); };

    takeRight (rightMarginOfWidth);
    saveButton->setBounds (takeRight (saveOfWidth));
    menuButton->setBounds (takeRight (menuOfWidth));
    favoriteButton->setBounds (takeRight (favoriteOfWidth));

    // The previous arrow is cut from the left before next is taken from the right, so the name
    // sits between the two arrows.
    previousButton->setBounds (
        free.removeFromLeft (std::min (free.getWidth(), KXPixels::nearest (previousOfWidth, w))));
    nextButton->setBounds (takeRight (nextOfWidth));
    nameButton->setBounds (free);
}

//==============================================================================
void KXPresetController::extraPanelChanged (KXExtraPanel)
{
    // An extra panel closes the library.
    mirrorLibraryShown (manager.showLibrary);
}

void KXPresetController::showLibraryChanged (bool show, bool)
{
    // The focus flag is ignored here; only the shown state is mirrored.
    mirrorLibraryShown (show);
}

void KXPresetController::mirrorLibraryShown (bool shown)
{
    // dontSendNotification keeps the mirrored state from firing onClick, which would call
    // setShowLibrary again.
    for (auto* button : {static_cast<juce::Button*> (nameButton.get()), static_cast<juce::Button*> (saveButton.get()),
                         static_cast<juce::Button*> (menuButton.get())})
        button->setToggleState (shown, juce::dontSendNotification);
}

void KXPresetController::loadedPresetChanged (juce::String name)
{
    // An empty name means no preset is loaded, and the button shows noPresetText instead.
    const auto text = name.isEmpty() ? noPresetText : name;

    if (nameButton->getButtonText() != text)
        nameButton->setButtonText (text);

    // Another preset has its own favourite flag, so the star is refreshed as well.
    favoritePresetChanged();
}

void KXPresetController::favoritePresetChanged()
{
    // Read back from the file: the button ends as the file says, whatever the write did.
    favoriteButton->setToggleState (library.isPresetFavorite (library.getCurrentPresetName()),
                                    juce::dontSendNotification);
}
