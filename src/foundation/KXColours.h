/*
 * Holds the program's named colours as opaque constants that drawing code reads directly. Several
 * names share one value, but no entry refers to another, so twins stay alike only while each is
 * edited alongside the rest.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

/** The palette: every drawing takes its colours from here. */
struct KXColours
{
    /* Each value is 0xAARRGGBB, as juce::Colour reads a 32-bit integer; every entry here has alpha
       0xFF, fully opaque. Being inline static members, each is one object across all translation
       units. Same value as sliderInactive. */
    static inline const juce::Colour background                       { 0xFF135580 };
    static inline const juce::Colour whiteActiveText                  { 0xFFFFFFFF };
    /* Same value as buttonActive, textButtonBackgroundActive, drawableButtonBackgroundActive and
       quickPresetButtonLoaded. */
    static inline const juce::Colour blueTextInactive                 { 0xFF56BCD1 };
    /* Same value as meterActive, sliderActive and horizontalRangeBarActiveBar; changing one leaves
       the others as they are. */
    static inline const juce::Colour whiteInactiveText                { 0xFFAFDFEA };
    /* Differs from drawableButtonBackgroundInactive and comboBoxBackground only in the green byte
       (0x9F against 0x9E), so it is a separate value. */
    static inline const juce::Colour mainPanelTopGradient             { 0xFF389FB9 };
    static inline const juce::Colour mainPanelBottomGradient          { 0xFF135480 };
    /* In every Top/Bottom pair here, the top value is the lighter one in each of red, green and
       blue. */
    static inline const juce::Colour randomButtonBackgroundTop        { 0xFF2E8BAA };
    static inline const juce::Colour randomButtonBackgroundBottom     { 0xFF277C9E };
    static inline const juce::Colour randomButtonTopGradient          { 0xFF42A9C3 };
    static inline const juce::Colour randomButtonBottomGradient       { 0xFF2C86A6 };
    static inline const juce::Colour meterActive                      { 0xFFAFDFEA };
    static inline const juce::Colour meterInactiveTop                 { 0xFF63C8D8 };
    static inline const juce::Colour meterInactiveBottom              { 0xFF369AB5 };
    /* Same value as textButtonBackgroundInactive. */
    static inline const juce::Colour buttonInactive                   { 0xFF2D88A7 };
    static inline const juce::Colour buttonActive                     { 0xFF56BCD1 };
    static inline const juce::Colour importButtonBackgroundInactive   { 0xFF196088 };
    static inline const juce::Colour sliderInactive                   { 0xFF135580 };
    static inline const juce::Colour sliderActive                     { 0xFFAFDFEA };
    static inline const juce::Colour textButtonBackgroundInactive     { 0xFF2D88A7 };
    static inline const juce::Colour textButtonBackgroundActive       { 0xFF56BCD1 };
    /* Same value as comboBoxBackground and quickPresetButtonOcuppied. */
    static inline const juce::Colour drawableButtonBackgroundInactive { 0xFF389EB9 };
    static inline const juce::Colour drawableButtonBackgroundActive   { 0xFF56BCD1 };
    static inline const juce::Colour comboBoxBackground               { 0xFF389EB9 };
    static inline const juce::Colour quickPresetButtonOcuppied        { 0xFF389EB9 };
    static inline const juce::Colour quickPresetButtonEmpty           { 0xFF247498 };
    static inline const juce::Colour quickPresetButtonLoaded          { 0xFF56BCD1 };
    static inline const juce::Colour quickPresetDrawableOff           { 0xFF155882 };
    static inline const juce::Colour sequencerSliderTop               { 0xFF55BBD0 };
    static inline const juce::Colour sequencerSliderBottom            { 0xFF3E9CB7 };
    static inline const juce::Colour sequencerRightSliderTop          { 0xFF3D99B5 };
    static inline const juce::Colour sequencerRightSliderBottom       { 0xFF267A9D };
    static inline const juce::Colour sliderBottomLineAccent           { 0xFF9FD5E1 };
    static inline const juce::Colour verticalRangeActiveBar           { 0xFF47A3BC };
    static inline const juce::Colour horizontalRangeBarActiveBar      { 0xFFAFDFEA };
    static inline const juce::Colour complexityThumbColour            { 0xFFDAEFF4 };
    /* Darker than background in each of red, green and blue. */
    static inline const juce::Colour warningWindowBackground          { 0xFF0D3753 };
    static inline const juce::Colour selectedItem                     { 0xFF25799C };
    static inline const juce::Colour lockMiddleLine                   { 0xFF206E93 };
    static inline const juce::Colour switchButtonBackground           { 0xFF134A70 };
};
