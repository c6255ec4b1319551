#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "engine/KXPlayhead.h"
#include "gui_kit/KXDrawableButton.h"
#include "gui_kit/KXStepperSliderLAF.h"
#include "manager/KXManager.h"

/** The header's transport: play, the tempo display and SYNC. It drives the instance's own
    transport when the host does not, and follows the host's tempo and transport when it does;
    while synchronised the tempo cannot be dragged and space does not toggle play. */
class KXTransportComponent : public juce::Component,
                             public KXPlayhead::Listener,
                             public juce::Slider::Listener,
                             public juce::Button::Listener
{
public:
    /** Drags give whole tempos only; a tempo set from outside keeps its fraction. */
    class KXTransportSlider : public juce::Slider
    {
    public:
        ~KXTransportSlider() override;
        double snapValue (double attemptedValue, DragMode dragMode) override;
    };

    /** A small square with the button's text inside, lit while the button is on. */
    class KXSyncButtonLAF : public juce::LookAndFeel_V4
    {
    public:
        ~KXSyncButtonLAF() override;
        void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                   bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                             bool shouldDrawButtonAsDown) override;
    };

    explicit KXTransportComponent (KXManager& instanceManager);
    ~KXTransportComponent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    void syncToHostChanged (bool sync) override;
    void transportChanged (bool playing) override;
    void tempoChanged (double bpm) override;

    void sliderValueChanged (juce::Slider* slider) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;

    void buttonClicked (juce::Button* button) override;

    /** The key that toggles play while the transport is not synchronised. */
    static const juce::KeyPress playShortcut;

    KXManager& manager;
    KXSyncButtonLAF syncButtonLAF;
    std::unique_ptr<juce::TextButton> syncButton;
    std::unique_ptr<KXDrawableButton> playButton;
    KXStepperSliderLAF tempoLAF;
    std::unique_ptr<KXTransportSlider> tempoSlider;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXTransportComponent)
};
