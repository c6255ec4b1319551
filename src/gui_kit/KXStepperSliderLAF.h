#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "foundation/KXColours.h"

/** Number steppers shown only by their text box (infinity steps, tempo). The slider itself
    draws nothing but the infinity cycle counter, when its "infinityCounterActive" property is
    true and "infinityCounter" holds the count. */
class KXStepperSliderLAF : public juce::LookAndFeel_V4
{
public:
    ~KXStepperSliderLAF() override;

    juce::Font getLabelFont (juce::Label& label) override;
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    /** The value; the wheel over it does nothing, and the editor sits on a field of the background. */
    class StepperSliderTextBox : public juce::Label
    {
    public:
        explicit StepperSliderTextBox (KXStepperSliderLAF& owner);
        ~StepperSliderTextBox() override;

        void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

    protected:
        juce::TextEditor* createEditorComponent() override;

    private:
        KXStepperSliderLAF& lookAndFeel;
    };

    /** Label font height in percent of the label height. */
    float fontPercent = 77.0f;
    /** Vertical inset of the editing field in percent of the text box height. */
    float editInsetPercent = 0.0f;
    juce::Colour editorTextColour = KXColours::whiteActiveText;
};
