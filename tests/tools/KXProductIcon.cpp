// Renders the product icon from the logo: the logo on a rounded square in the window's colours.
// Usage: vellip_product_icon logo.svg size output.png

#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "KXPngFile.h"
#include "foundation/KXColours.h"

int main (int argc, char** argv)
{
    // Exit code 2 for wrong usage; 1 for an unreadable logo, a size below 16 or a failed write.
    if (argc != 4)
    {
        std::cerr << "usage: vellip_product_icon logo.svg size output.png\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juce;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto logo = juce::Drawable::createFromImageFile (cwd.getChildFile (argv[1]));
    // Non-numeric text gives 0, which the size check rejects.
    const int size = juce::String (argv[2]).getIntValue();

    if (logo == nullptr || size < 16)
    {
        std::cerr << "cannot read the logo, or the size is too small\n";
        return 1;
    }

    juce::Image icon (juce::Image::ARGB, size, size, true);
    {
        juce::Graphics g (icon);
        const auto square = icon.getBounds().toFloat();
        g.setGradientFill (juce::ColourGradient::vertical (KXColours::mainPanelTopGradient, 0.0f,
                                                           KXColours::mainPanelBottomGradient, (float) size));
        // The corner radius is 20% of the size: 512 px gives 102.4 px.
        g.fillRoundedRectangle (square, 0.2f * (float) size);
        // The logo is fitted, centred, inside a 12% margin: at 512 px the margin is 61.44 px,
        // which leaves a square of about 389 px.
        logo->drawWithin (g, square.reduced (0.12f * (float) size), juce::RectanglePlacement::centred, 1.0f);
    }

    if (! writePngFile (icon, cwd.getChildFile (argv[3])))
        return 1;

    return 0;
}
