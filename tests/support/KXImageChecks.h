#pragma once

#include <cstdlib>
#include <functional>

#include <juce_gui_basics/juce_gui_basics.h>

namespace KXTest
{
/** A transparent image of the given size with whatever paint draws into it. */
inline juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    paint (g);
    return image;
}

/** The component and its children as they would appear on screen, at their own size. */
inline juce::Image snapshot (juce::Component& component)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
}

/** The smallest rectangle holding every pixel more than half opaque. */
inline juce::Rectangle<int> paintedArea (const juce::Image& image)
{
    juce::Rectangle<int> area;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0x80)
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({x, y, 1, 1});

    return area;
}

/** How many pixels have exactly this colour. */
inline int countPixels (const juce::Image& image, juce::Colour colour)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++count;

    return count;
}

/** The span of columns holding at least one pixel for which wanted is true. */
inline juce::Range<int> columnsWhere (const juce::Image& image, const std::function<bool (juce::Colour)>& wanted)
{
    juce::Range<int> columns;

    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (wanted (image.getPixelAt (x, y)))
                columns = columns.isEmpty() ? juce::Range<int> (x, x + 1) : columns.getUnionWith (x);

    return columns;
}

/** A text button's background and text, as its look-and-feel paints them. */
inline juce::Image paintTextButton (juce::LookAndFeel& lookAndFeel, juce::TextButton& button, bool down)
{
    return paintImage (button.getWidth(), button.getHeight(),
                       [&] (juce::Graphics& g)
                       {
                           lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, true, down);
                           lookAndFeel.drawButtonText (g, button, true, down);
                       });
}

/** Whether two colours differ by at most tolerance in each of alpha, red, green and blue (the
    premultiplied pixels of a translucent image come back with small rounding errors). */
inline bool closeTo (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    const auto near = [tolerance] (juce::uint8 x, juce::uint8 y) { return std::abs (int (x) - int (y)) <= tolerance; };
    return near (a.getAlpha(), b.getAlpha()) && near (a.getRed(), b.getRed()) && near (a.getGreen(), b.getGreen()) &&
           near (a.getBlue(), b.getBlue());
}

/** Whether the two images have the same size and the same pixels. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}
} // namespace KXTest
