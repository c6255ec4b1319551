#pragma once

#include <array>

#include "gui_kit/KXSwitch.h"

/** A two-position switch with an icon on each half; the half under the knob shows its "on" icon. */
class KXDrawableButtonSwitch : public KXSwitch
{
public:
    /** The image names (for KXImages) of the left half off and on, then of the right half. */
    KXDrawableButtonSwitch (const juce::String& leftOff, const juce::String& leftOn, const juce::String& rightOff,
                            const juce::String& rightOn);
    ~KXDrawableButtonSwitch() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** One half's pair of image names. */
    struct ImagePair
    {
        juce::String off, on;
    };

    /** Inset of each half's icon in percent of the pill height. */
    float imagePercent = 31.0f;
    /** The left pair, then the right pair. */
    std::array<ImagePair, 2> sideImages;
};
