#include "gui_kit/KXSlider.h"

KXSlider::~KXSlider() = default;

void KXSlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    juce::Slider::mouseDown (e);
}

void KXSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Two quick right-clicks must not reset the value either.
    if (e.mods.isRightButtonDown())
        return;

    juce::Slider::mouseDoubleClick (e);
}
