#pragma once

#include <memory>
#include <unordered_map>

#include <juce_gui_basics/juce_gui_basics.h>

/** Every embedded SVG icon and PNG picture as a drawable, decoded together on first use and
    kept for the life of the process. Images are named by their resource name without the
    four-character suffix: "dice_on_svg" is "dice_on". */
class KXImages
{
public:
    /** The single object, built on first use (on the message thread). */
    static const KXImages& images();

    /** The drawable of that name (letter case matters), or null when there is none. The cache
        keeps ownership: callers clone it when they need their own. */
    static juce::Drawable* get (const juce::String& name);

    const std::unordered_map<juce::String, std::unique_ptr<juce::Drawable>> map;

private:
    KXImages();
};
