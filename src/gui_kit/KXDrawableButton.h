#pragma once

#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

/** An icon button that lets right-clicks through and calls the panel's hooks after its own
    handling of a press and a release. The icon is fitted into a square set by a margin and an
    offset, both proportional to the button, so that every icon keeps its place at any size. */
class KXDrawableButton : public juce::DrawableButton
{
public:
    KXDrawableButton();
    ~KXDrawableButton() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** Shows the off-image normally and the on-image while toggled on (toggle) or while pressed
        (push button), with no hover or disabled images; names are those of KXImages. An unknown
        off-image leaves the button without images, an unknown on-image without the second one. */
    void setImageNames (const juce::String& offImage, const juce::String& onImage, bool toggle);

    /** The square the icon is fitted into, in the button's own coordinates. */
    juce::Rectangle<float> getImageBounds() const override;

    /** Margin around the icon in percent of the button height. */
    int imageMarginPercent = 36;
    /** Shift of the icon in percent of the button width (x) and height (y). */
    juce::Point<int> imageOffsetPercent;
    std::function<void()> onMouseDown;
    std::function<void()> onMouseUp;
    bool ignoreRightClick = true;
};
