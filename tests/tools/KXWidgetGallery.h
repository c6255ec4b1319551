#pragma once

#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXComplexitySliderLAF.h"
#include "gui_kit/KXDrawableButton.h"
#include "gui_kit/KXDrawableButtonLAF.h"
#include "gui_kit/KXDrawableButtonSwitch.h"
#include "gui_kit/KXSequencerSliderLAF.h"
#include "gui_kit/KXSlider.h"
#include "gui_kit/KXSliderLAF.h"
#include "gui_kit/KXStepperSliderLAF.h"
#include "gui_kit/KXTextButton.h"
#include "gui_kit/KXTextButtonSwitch.h"

/** A sheet of widgets in a grid on the window's background, each column and row named, so that
    a person can compare the states of a widget side by side. Cells follow the sheet's size. */
class KXGallery : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;

protected:
    KXGallery (const juce::StringArray& columnTitles, const juce::StringArray& rowTitles);

    /** The area of one cell, inside a small margin. */
    juce::Rectangle<int> cell (int row, int column) const;

private:
    juce::Rectangle<int> grid() const;

    juce::StringArray columns, rows;
};

/** Icon and text buttons: off, on, under the mouse, pressed, and right-clicked (let through). */
class KXButtonsGallery : public KXGallery
{
public:
    KXButtonsGallery();
    ~KXButtonsGallery() override;
    void resized() override;

private:
    KXDrawableButtonLAF iconLook;
    std::vector<std::unique_ptr<KXDrawableButton>> iconButtons;
    std::vector<std::unique_ptr<KXTextButton>> textButtons;
};

/** Both switches off, on and with the knob halfway. */
class KXSwitchesGallery : public KXGallery
{
public:
    KXSwitchesGallery();
    void resized() override;

private:
    std::vector<std::unique_ptr<KXSwitch>> switches;
};

/** Step bars of both channels: 1, 2 and 16 repeats, locked, outside the played range, with the
    beat line, and their repeat counts below. */
class KXStepBarsGallery : public KXGallery
{
public:
    KXStepBarsGallery();
    ~KXStepBarsGallery() override;
    void resized() override;

private:
    KXSequencerSliderLAF stepLook;
    std::vector<std::unique_ptr<KXSlider>> steps;
};

/** The percent sliders, the complexity slider at 0.4 and the two steppers. */
class KXSlidersGallery : public KXGallery
{
public:
    KXSlidersGallery();
    ~KXSlidersGallery() override;
    void resized() override;

private:
    KXSliderLAF percentLook;
    KXSliderLAF percentLookWithoutValue;
    KXComplexitySliderLAF complexityLook;
    KXStepperSliderLAF stepperLook;
    std::vector<std::unique_ptr<KXSlider>> sliders;
};
