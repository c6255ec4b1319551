#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/KXPresetsList.h"
#include "gui_kit/KXDrawableButton.h"
#include "gui_kit/KXTextButtonLAF.h"
#include "manager/KXLibraryManager.h"
#include "manager/KXManager.h"

/** The preset-library page: a name field with a random-name button, the save button, the list of
    presets and the import and export buttons. Saving, importing and exporting are the library's
    work; the page collects the name, asks before overwriting a preset and opens the choosers.

    The name becomes a file name: the field drops every character but letters, digits and
    " -_()" as it is typed or pasted, and the library refuses any name its own check refuses. */
class KXLibraryPanel : public juce::Component, public juce::Button::Listener
{
public:
    explicit KXLibraryPanel (KXManager& instanceManager);
    ~KXLibraryPanel() override;

    /** Called right after the page became visible: the field shows the loaded preset's name and,
        when asked, takes the keyboard focus. While the page stays open, the field is filled
        again only when another preset was loaded since. */
    void prepareToShow (bool focusName);

    /** Saves under the field's name: nothing for an empty or a factory name, a question first for
        the name of an existing preset. */
    void save();

    void buttonClicked (juce::Button* button) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Whether an overwrite question of this page waits for its answer. */
    bool isOverwriteQuestionPending() const noexcept { return *questionPending; }

    KXManager& manager;
    KXLibraryManager& library;
    std::unique_ptr<juce::TextEditor> nameEditor;
    KXTextButtonLAF saveButtonLAF;
    std::unique_ptr<juce::TextButton> saveButton;
    KXTextButtonLAF fileButtonsLAF;
    std::unique_ptr<juce::TextButton> importButton;
    std::unique_ptr<juce::TextButton> exportButton;
    std::unique_ptr<KXPresetsList> presetsList;
    std::unique_ptr<KXDrawableButton> randomNameButton;

private:
    std::unique_ptr<juce::TextButton> makeTextButton (const juce::String& id, const juce::String& text,
                                                      KXTextButtonLAF& buttonLAF);

    // What the name field was last filled with, and whether that happened since the page opened.
    juce::String filledName;
    bool nameFilledSinceShown = false;

    // Shared with the question's answer, which may come after the page is gone.
    std::shared_ptr<bool> questionPending = std::make_shared<bool> (false);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXLibraryPanel)
};
