#pragma once

#include <cstdint>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "editor/KXDiceComponent.h"
#include "editor/KXInfinityComponent.h"
#include "editor/KXLockComponent.h"
#include "editor/KXMotionComponent.h"
#include "editor/KXShiftComponent.h"
#include "gui_kit/KXComplexitySliderLAF.h"
#include "gui_kit/KXDrawableButton.h"
#include "gui_kit/KXDrawableButtonLAF.h"
#include "gui_kit/KXSlider.h"
#include "gui_kit/KXSliderLAF.h"
#include "gui_kit/KXTextButton.h"
#include "gui_kit/KXTextButtonSwitch.h"
#include "manager/KXManager.h"

/** The main controls in the middle of the window: the slice sliders, the complexity slider and
    the random-generation buttons around the dice, the filter section, and a bottom row with
    quantization, length, mono/stereo, link, motion, shift, lock, infinity and bypass.

    Every gesture is written to the sequencer inside one undo step (a slider drag is one step from
    its start to its end); every change of the sequencer, whatever made it, is shown without
    being written back. The filter's controls are dimmed while the filter is off. */
class KXControlPanel : public juce::Component,
                       public KXSequencer::Listener,
                       public juce::ComboBox::Listener,
                       public juce::Slider::Listener,
                       public juce::Button::Listener
{
public:
    explicit KXControlPanel (KXManager& instanceManager);
    ~KXControlPanel() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    void comboBoxChanged (juce::ComboBox* box) override;
    void buttonClicked (juce::Button* button) override;

    void numOfStepsIndexChanged (std::uint8_t index, bool) override;
    void dryWetChanged (double value) override;
    void slicedDurationChanged (double value) override;
    void fadesBetweenSlicesChanged (double value) override;
    void quantizationChanged (KXNoteLength value) override;
    void stereoSequencerActiveChanged (bool active) override;
    void linkSequencersActiveChanged (bool active) override;
    void complexityChanged (double value) override;
    void randomTypeChanged (KXRandomType type) override;
    void baypassChanged (bool active) override;
    void filterFrequencyChanged (float hertz) override;
    void filterResonanceChanged (float value) override;
    void filterTypeChanged (KXFilterType type) override;
    void filterActiveChanged (bool active) override;

    /** How visible the filter's controls are while the filter is on and while it is off. */
    static constexpr float filterOnAlpha = 1.0f;
    static constexpr float filterOffAlpha = 0.4f;

    KXManager& manager;
    KXSequencer& sequencer;

    KXSliderLAF sliderLAF;
    KXSliderLAF filterSliderLAF;
    KXComplexitySliderLAF complexitySliderLAF;

    std::unique_ptr<KXTextButtonSwitch> stereoSwitch;
    std::unique_ptr<KXTextButton> linkButton;
    std::unique_ptr<KXDiceComponent> dice;
    std::unique_ptr<KXTextButton> bypassButton;
    std::unique_ptr<juce::ComboBox> quantizationBox;
    std::unique_ptr<juce::ComboBox> lengthBox;
    std::unique_ptr<KXSlider> wetSlider;
    std::unique_ptr<KXSlider> gateSlider;
    std::unique_ptr<KXSlider> smoothSlider;
    std::unique_ptr<KXSlider> complexitySlider;
    std::unique_ptr<KXSlider> filterFrequencySlider;
    std::unique_ptr<KXSlider> filterResonanceSlider;
    std::unique_ptr<KXInfinityComponent> infinity;
    std::unique_ptr<KXMotionComponent> motion;
    std::unique_ptr<KXShiftComponent> shift;
    std::unique_ptr<KXLockComponent> lock;

    KXDrawableButtonLAF drawableButtonLAF;

    std::unique_ptr<KXDrawableButton> randomTypeRandomButton;
    std::unique_ptr<KXDrawableButton> randomTypeRemixButton;
    std::unique_ptr<KXDrawableButton> momentaryButton;
    std::unique_ptr<KXDrawableButton> resetSequencerButton;
    std::unique_ptr<KXDrawableButton> filterActiveButton;
    std::unique_ptr<KXDrawableButton> lowPassButton;
    std::unique_ptr<KXDrawableButton> bandPassButton;
    std::unique_ptr<KXDrawableButton> highPassButton;

private:
    void addTextButton (std::unique_ptr<KXTextButton>& button, const juce::String& id);
    void addSlider (std::unique_ptr<KXSlider>& slider, const juce::String& id);
    void addDrawableButton (std::unique_ptr<KXDrawableButton>& button, const juce::String& onImage,
                            const juce::String& offImage, bool toggles);
    void addComboBox (std::unique_ptr<juce::ComboBox>& box, const juce::String& id, const juce::StringArray& items);

    bool isPanelSlider (const juce::Slider* slider) const;
    void layOutBottomRow();
    void layOutFilterSection();

    /** The slider whose drag recorded the newest step of the history, if one did, and the
        history's change count just after. */
    const juce::Slider* sliderOfLastStep = nullptr;
    std::uint32_t historyAfterLastStep = 0;
    /** Whether the slider drag in progress opened its step (rather than joining an open one). */
    bool sliderOpenedStep = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXControlPanel)
};
