/*
 * Builds and lays out the preset-library page and turns its clicks and Return presses into library
 * calls. The name field is filled from the library's current preset whenever the page opens or
 * another preset is loaded. save() checks the typed name and either saves at once or queues an
 * overwrite question in the popup controller. A shared pending flag, set before the question is
 * queued and cleared by its answer, blocks a second question. The resized method stacks the parts
 * from top to bottom with a take helper that never hands out more height than remains.
 */
#include "editor/KXLibraryPanel.h"

#include <algorithm>
#include <utility>

#include "editor/KXFileNameFilter.h"
#include "editor/KXWordGenerator.h"
#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXImages.h"
#include "foundation/KXParametersIDs.h"
#include "foundation/KXPixels.h"
#include "gui_kit/KXToolTips.h"

namespace
{
// Layout fractions of the panel's width or height.
constexpr float columnInsetOfWidth = 0.28757f;
// resized turns these fractions into pixels through KXPixels::nearest, and paint uses the backing
// fractions directly.
constexpr float topGapOfHeight = 0.0576636f;
constexpr float nameFieldOfHeight = 0.038972f;
constexpr float nameIndentOfWidth = 0.017f;
constexpr float nameFontOfFieldHeight = 0.395f;
constexpr float diceShiftOfWidth = -0.003f;
constexpr float gapBelowNameOfHeight = 0.00813084f;
constexpr float buttonOfHeight = 0.0529906f;
constexpr float buttonMarginOfWidth = 0.005f;
constexpr float gapBelowSaveOfHeight = 0.01f;
constexpr float listSlotOfHeight = 0.684763f;
constexpr float listMarginOfWidth = 0.0146729f;
constexpr float listMarginOfHeight = 0.019f;
constexpr float listShiftOfHeight = 0.004f;
constexpr float rowOfHeight = 0.032f;
constexpr float gapBelowListOfHeight = 0.0230841f;
constexpr float backingWidthOfWidth = 0.424954f;
constexpr float backingHeightOfHeight = 0.697853f;
constexpr float backingTopOfHeight = 0.16514f;
constexpr float backingCornerOfHeight = 0.008f;

} // namespace

KXLibraryPanel::KXLibraryPanel (KXManager& instanceManager)
    : manager (instanceManager), library (*instanceManager.libraryManager)
{
    nameEditor = std::make_unique<juce::TextEditor>();
    nameEditor->setJustification (juce::Justification::centredLeft);
    nameEditor->setColour (juce::TextEditor::backgroundColourId, KXColours::background);
    nameEditor->setColour (juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    // The true hands ownership of the filter to the editor.
    nameEditor->setInputFilter (new KXFileNameFilter (" -_()"), true);
    // Return inside the field saves; keyPressed covers Return elsewhere on the page.
    nameEditor->onReturnKey = [this] { save(); };
    nameEditor->setTextToShowWhenEmpty ("Preset Name...", KXColours::whiteInactiveText);
    addAndMakeVisible (*nameEditor);

    randomNameButton = std::make_unique<KXDrawableButton>();
    // The dice never takes the keyboard focus, so clicking it leaves the caret in the name field.
    randomNameButton->setWantsKeyboardFocus (false);
    randomNameButton->setMouseClickGrabsKeyboardFocus (false);
    randomNameButton->setImages (KXImages::get ("dice_off"), nullptr, KXImages::get ("dice_on"));
    randomNameButton->setComponentID (KXParametersIDs::generateRandomWord);
    randomNameButton->setTooltip (KXToolTips::textFor (KXParametersIDs::generateRandomWord));
    randomNameButton->imageMarginPercent = 33;
    randomNameButton->addListener (this);
    addAndMakeVisible (*randomNameButton);

    presetsList = std::make_unique<KXPresetsList> (manager);
    addAndMakeVisible (*presetsList);

    // Light at rest, dark while pressed.
    saveButtonLAF.onColour = KXColours::textButtonBackgroundInactive;
    saveButtonLAF.offColour = KXColours::textButtonBackgroundActive;
    saveButtonLAF.textOnColour = KXColours::whiteInactiveText;
    saveButtonLAF.textOffColour = KXColours::whiteActiveText;
    saveButton = makeTextButton (KXParametersIDs::savePreset, "SAVE", saveButtonLAF);

    fileButtonsLAF.onColour = KXColours::buttonActive;
    fileButtonsLAF.offColour = KXColours::importButtonBackgroundInactive;
    importButton = makeTextButton (KXParametersIDs::importPresets, "IMPORT PRESETS", fileButtonsLAF);
    exportButton = makeTextButton (KXParametersIDs::exportPresets, "BACKUP & EXPORT", fileButtonsLAF);
}

KXLibraryPanel::~KXLibraryPanel()
{
    // The children are destroyed here in the body, before any member destructor runs, so no text
    // button outlives the look-and-feel member it points to.
    randomNameButton.reset();
    presetsList.reset();
    exportButton.reset();
    importButton.reset();
    saveButton.reset();
    nameEditor.reset();
}

std::unique_ptr<juce::TextButton> KXLibraryPanel::makeTextButton (const juce::String& id, const juce::String& text,
                                                                  KXTextButtonLAF& buttonLAF)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    button->setComponentID (id);
    button->setTooltip (KXToolTips::textFor (id));
    button->addListener (this);
    button->setLookAndFeel (&buttonLAF);
    addAndMakeVisible (*button);
    return button;
}

//==============================================================================
void KXLibraryPanel::prepareToShow (bool focusName)
{
    // For a page that is not on screen, the call neither fills the field nor grabs the focus.
    if (!isShowing())
        return;

    // The page is announced again while it stays open (a catch-up after a full queue, a second
    // change of view); that must not throw away a name being typed. It fills the field when it
    // opens and when another preset was loaded since.
    const auto loadedName = library.getCurrentPresetName();

    // Example: opening with preset A loaded fills in A, and the user then types B. A repeat call
    // with A still loaded keeps B. Loading C and calling again refills the field with C.
    if (!nameFilledSinceShown || loadedName != filledName)
    {
        nameEditor->setText (loadedName, false);
        filledName = loadedName;
        nameFilledSinceShown = true;
    }

    if (focusName)
        nameEditor->grabKeyboardFocus();
}

void KXLibraryPanel::visibilityChanged()
{
    // Hiding clears the flag, so the next opening fills the field anew.
    if (!isVisible())
        nameFilledSinceShown = false;
}

void KXLibraryPanel::save()
{
    // While the question is open, a second Return or click asks nothing more.
    if (*questionPending)
        return;

    const auto name = nameEditor->getText();

    // Empty and factory names are refused silently, with no question and no save.
    if (name.isEmpty() || library.isFactoryPreset (name))
        return;

    // Asked also when the file exists though the list does not know it yet, or when the file
    // system takes the name for another preset's in other letter case.
    const bool exists = presetsList->getNames().contains (name) || library.getPresetFile (name).existsAsFile();

    if (!exists)
    {
        // No preset of that name exists, so it is saved at once without asking.
        library.savePreset (name);
        return;
    }

    // The answer may come after this page is gone: it holds the name asked about, the library
    // weakly and the pending flag.
    *questionPending = true;
    // The flag is set before the popup is queued, so any Return or click meanwhile stops at the
    // check at the top.
    manager.popupController.addPopupMessage (
        KXPopupType::confirmOverwrite, name,
        [weakLibrary = juce::WeakReference<KXLibraryManager> (&library), name, pending = questionPending] (int result)
        {
            *pending = false;

            // Any answer clears the flag. The preset is saved only on yes and only if the library
            // object still exists.
            if (result == KXPopupController::resultYes)
                if (auto* target = weakLibrary.get())
                    target->savePreset (name);
        });
}

void KXLibraryPanel::buttonClicked (juce::Button* button)
{
    if (button == saveButton.get())
    {
        save();
    }
    else if (button == randomNameButton.get())
    {
        // The field is cleared first, then filled with the generated word without a change
        // notification.
        nameEditor->clear();
        nameEditor->setText (KXWordGenerator::generateWord(), false);
    }
    else if (button == importButton.get())
    {
        library.openImportPresetsDialog();
    }
    else if (button == exportButton.get())
    {
        library.openExportPresetsDialog();
    }
}

bool KXLibraryPanel::keyPressed (const juce::KeyPress& key)
{
    // Return anywhere on the page saves; in the name field the field hands it to save() itself.
    if (key != juce::KeyPress (juce::KeyPress::returnKey))
        return false;

    // Every key other than Return returned false above, so it passes on to other handlers.
    save();
    return true;
}

//==============================================================================
void KXLibraryPanel::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const float width = backingWidthOfWidth * w;

    // The backing is centred horizontally at fixed fractions of the size, independent of the
    // layout in resized.
    g.setColour (KXColours::background);
    g.fillRoundedRectangle ((w - width) / 2.0f, backingTopOfHeight * h, width, backingHeightOfHeight * h,
                            backingCornerOfHeight * h);
}

void KXLibraryPanel::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    const int left = KXPixels::nearest (columnInsetOfWidth, w);
    // The column width is zero when the two insets meet or cross.
    const int columnWidth = std::max (w - 2 * left, 0);
    int y = 0;

    // Each part is cut from what is left of the height.
    const auto take = [&y, h] (int height)
    {
        // Example with h = 100: at y = 95, a request of 10 gets 5 and y becomes 100. Every later
        // part then gets height 0 at y = 100.
        const int taken = std::clamp (height, 0, std::max (h - y, 0));
        const int top = y;
        y += taken;
        return std::pair<int, int> (top, taken);
    };

    take (KXPixels::nearest (topGapOfHeight, h));

    const auto [fieldY, fieldHeight] = take (KXPixels::nearest (nameFieldOfHeight, h));
    nameEditor->setBounds (left, fieldY, columnWidth, fieldHeight);
    nameEditor->setIndents (KXPixels::nearest (nameIndentOfWidth, w), 0);
    nameEditor->applyFontToAllText (KXFonts::bold (nameFontOfFieldHeight * static_cast<float> (fieldHeight)));

    // The dice is a square as tall as the field, at the field's right end, moved by a small
    // width-based shift.
    randomNameButton->setBounds (left + columnWidth - fieldHeight + KXPixels::nearest (diceShiftOfWidth, w), fieldY,
                                 fieldHeight, fieldHeight);

    take (KXPixels::nearest (gapBelowNameOfHeight, h));

    const int margin = KXPixels::nearest (buttonMarginOfWidth, w);
    // The save row and the import and export row extend by margin beyond the column on both sides.
    const int rowWidth = std::max (columnWidth + 2 * margin, 0);
    const auto [saveY, saveHeight] = take (KXPixels::nearest (buttonOfHeight, h));
    saveButton->setBounds (left - margin, saveY, rowWidth, saveHeight);

    take (KXPixels::nearest (gapBelowSaveOfHeight, h));

    const auto [listY, listHeight] = take (KXPixels::nearest (listSlotOfHeight, h));
    const int listMarginX = KXPixels::nearest (listMarginOfWidth, w);
    const int listMarginY = KXPixels::nearest (listMarginOfHeight, h);
    presetsList->setBounds (left + listMarginX, listY + listMarginY + KXPixels::nearest (listShiftOfHeight, h),
                            std::max (columnWidth - 2 * listMarginX, 0), std::max (listHeight - 2 * listMarginY, 0));
    // The row height is at least 1 pixel, even on a tiny panel.
    presetsList->listBox->setRowHeight (std::max (KXPixels::nearest (rowOfHeight, h), 1));

    take (KXPixels::nearest (gapBelowListOfHeight, h));

    const auto [rowY, rowHeight] = take (KXPixels::nearest (buttonOfHeight, h));
    // With an odd width the extra pixel goes to export: a rowWidth of 301 gives 150 and 151.
    const int half = rowWidth / 2;
    importButton->setBounds (left - margin, rowY, half, rowHeight);
    exportButton->setBounds (left - margin + half, rowY, rowWidth - half, rowHeight);
}
