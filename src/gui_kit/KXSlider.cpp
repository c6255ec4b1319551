#include "gui_kit/KXSlider.h"

KXSlider::~KXSlider() = default;

void KXSlider::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    // A second drag here would record an unchanged step between the first press and the reset.
    if (e.getNumberOfClicks() > 1 && isDoubleClickReturnEnabled())
        return;

    juce::Slider::mouseDown (e);
}

void KXSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    // Two quick right-clicks must not reset the value either.
    if (e.mods.isRightButtonDown())
        return;

    const juce::ScopedValueSetter<bool> applying (applyingDoubleClick, true);
    juce::Slider::mouseDoubleClick (e);
}
