#pragma once

#include <functional>

#include <juce_graphics/juce_graphics.h>

#include "tools/KXPngFile.h"

namespace KXTest
{
/** The pixels of an area of an image that pass a test. */
inline int countPixels (const juce::Image& image, juce::Rectangle<int> area,
                        const std::function<bool (juce::Colour)>& test)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                ++count;

    return count;
}

/** Keeps a painted image as a PNG file in the folder named by VELLIP_SNAPSHOTS, when it is set,
    for a person to look at. */
inline void keepSnapshot (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VELLIP_SNAPSHOTS", {});

    if (folder.isNotEmpty())
        writePngFile (image, juce::File (folder).getChildFile (name + ".png"));
}
} // namespace KXTest
