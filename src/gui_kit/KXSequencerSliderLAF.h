#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The step bars of the sequencer strips. The strip describes each step through component
    properties: "inRange" (else faded), "isRight" (right-channel colours), "lock" (a lock mark) and
    "paintBottomLine" (a beat mark at the foot). The text box under the bar shows the repeat count,
    except for a single repeat. */
class KXSequencerSliderLAF : public juce::LookAndFeel_V4
{
public:
    ~KXSequencerSliderLAF() override;

    juce::Font getLabelFont (juce::Label& label) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    /** The repeat count under a bar; the wheel over it does nothing. */
    class StepperSliderTextBox : public juce::Label
    {
    public:
        StepperSliderTextBox();
        ~StepperSliderTextBox() override;

        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

    protected:
        juce::TextEditor* createEditorComponent() override;
    };
};
