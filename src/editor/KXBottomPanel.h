#pragma once

#include <array>
#include <functional>
#include <memory>
#include <utility>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXAnimator.h"
#include "gui_kit/KXDrawableButton.h"
#include "gui_kit/KXDrawableButtonLAF.h"
#include "gui_kit/KXDrawableButtonSwitch.h"
#include "gui_kit/KXDropShadow.h"
#include "gui_kit/KXTextButton.h"
#include "manager/KXLibraryManager.h"
#include "manager/KXManager.h"
#include "sequencer/KXSequencer.h"

/** The strip along the bottom of the window: sixteen slots that are either the quick-preset slots
    of the preset library or, in pad mode, fifteen momentary density pads; beside them the remix
    and clear-all buttons, the mode switch, and the value of a random range being dragged.

    The mode lives in the manager; the panel mirrors it. A pad held down by this window's mouse
    is remembered here, so that it is let go however its press ends: a release the button itself
    ignores, a switch to quick presets, the panel hidden or destroyed. */
class KXBottomPanel : public juce::Component,
                      public KXLibraryManager::Listener,
                      public KXSequencer::Listener,
                      public KXManager::Listener
{
public:
    /** Draws the sixteen slots: the quick-preset states or, in pad mode, each pad's repeat count
        and trigger note. */
    class KXQuickPresetButtonLAF : public juce::LookAndFeel_V4
    {
    public:
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool highlighted, bool down) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;
        void drawDrawableButton (juce::Graphics& g, juce::DrawableButton& button, bool highlighted, bool down) override;

        /** The two lines a pad shows: its repeat count and its trigger note's name, for pads 1
            to 15 and the trigger root-note index; both empty for any other number. */
        static std::pair<juce::String, juce::String> padLines (int padNumber, int octaveNumber);

        KXDropShadow shadow{juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x40)), 1, {0, 1}};
    };

    static constexpr int numSlots = 16;

    // The properties the panel sets on each slot for the look-and-feel.
    static inline const juce::Identifier occupiedProperty{"occupied"};
    static inline const juce::Identifier loadedProperty{"loaded"};
    static inline const juce::Identifier padNotesModeProperty{"padNotesMode"};
    static inline const juce::Identifier momentaryDownProperty{"momentaryDown"};
    static inline const juce::Identifier octaveNumberProperty{"octaveNumber"};
    static inline const juce::Identifier holdFlashProperty{"triggerAfterHoldActionBrigth"};

    explicit KXBottomPanel (KXManager& instanceManager);
    ~KXBottomPanel() override;

    /** Builds an icon button with the off image at rest and the on image while pressed. */
    void addDrawableButton (std::unique_ptr<KXDrawableButton>& button, const juce::String& onImageName,
                            const juce::String& offImageName);

    void paint (juce::Graphics& g) override;
    void resized() override;
    void visibilityChanged() override;

    /** Heard from every slot: whatever the button makes of a release, it ends its press. */
    void mouseUp (const juce::MouseEvent& e) override;

    void quickPresetChanged() override;
    void generateRemixesChanged() override;
    void randomRangeChanged (std::uint8_t side, KXSequencer::StepRange range, bool minMoved) override;
    void showDensityMomentaryPadsChanged (bool pads) override;
    void momentaryDensityChanged (int pad, bool pressed) override;
    void triggerRootNoteChanged (int rootIndex) override;

    /** The pad this window holds down, or -1. */
    int getHeldPad() const noexcept { return heldPad; }

    KXManager& manager;
    KXQuickPresetButtonLAF quickPresetLAF;
    KXDrawableButtonLAF drawableButtonLAF;
    std::array<std::unique_ptr<KXTextButton>, numSlots> quickPresetButtons;
    std::unique_ptr<KXDrawableButton> clearAllButton;
    std::unique_ptr<KXDrawableButton> remixButton;
    KXAnimator<float> remixAnimator;
    std::unique_ptr<juce::Label> randomRangeLabel;
    KXAnimator<float> rangeLabelAnimator;
    KXAnimator<float> holdFlashAnimator;
    std::unique_ptr<KXDrawableButtonSwitch> padsSwitch;
    int lastRevealedSlot = -1;

private:
    void slotPressed (int slot);
    void slotReleased (int slot);
    void slotLongPressed (int slot);
    void releaseHeldPad();
    void flashSlot (int slot);
    void showSlotState (int slot, const KXQuickPresetState& state);
    void runAsOneUndoStep (const std::function<void()>& change);

    KXLibraryManager& library;
    bool padsShown = false;
    int heldPad = -1;
    int flashedSlot = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXBottomPanel)
};
