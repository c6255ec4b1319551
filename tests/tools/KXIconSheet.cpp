// Renders every embedded icon, off and on, large and at button size, on the window's background
// into one PNG, so that a person can check at a glance that each icon reads and that its two
// states differ. Usage: vellip_icon_sheet output.png

#include <cstring>
#include <iostream>
#include <map>

#include <BinaryData.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "KXPngFile.h"
#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXImages.h"

namespace
{
// Sheet geometry in pixels: four cells to a row, each cell 300 by 96, with every icon drawn once
// at 56 px and again at 16 px.
constexpr int columns = 4;
constexpr int cellWidth = 300;
constexpr int cellHeight = 96;
constexpr int bigIcon = 56;
constexpr int smallIcon = 16;

// One cell of the sheet: title is the base name shared by the group, and states holds its image
// names in the order they are drawn, left to right or top to bottom.
struct Entry
{
    juce::String title;
    juce::StringArray states; // image names, first the normal one
};

/** Groups the image names into pairs ("x_off"/"x_on", "y"/"y_hover") and singles. */
std::vector<Entry> collectEntries()
{
    // Keyed by base name; std::map keeps its keys sorted, so the cells come out in ascending order
    // of base name.
    std::map<juce::String, juce::StringArray> groups;

    for (const auto& [name, drawable] : KXImages::images().map)
    {
        juce::ignoreUnused (drawable);
        auto base = name;
        // Only one of the three suffixes can end a name, so base is either the name less that
        // suffix or the whole name; "x_off" and "x_on" both land in group "x".
        for (const auto* suffix : { "_off", "_on", "_hover" })
            if (name.endsWith (suffix))
                base = name.dropLastCharacters ((int) std::strlen (suffix));
        groups[base].add (name);
    }

    std::vector<Entry> entries;
    for (auto& [base, names] : groups)
    {
        // Case-sensitive ascending sort; the swap below applies only to groups of exactly two
        // whose first name is an "_on" or "_hover" variant, and groups of any other size keep this
        // sorted order.
        names.sort (false);
        // Normal state first: "_off" before "_on", plain before "_hover".
        if (names.size() == 2 && (names[0].endsWith ("_on") || names[0].endsWith ("_hover")))
            names.move (0, 1);
        entries.push_back ({ base, names });
    }
    return entries;
}

// Titles drawn as full-width strips instead of square icons: any title starting with "complexity",
// or ending in "logo" in any case.
bool isWide (const juce::String& title)
{
    return title.startsWith ("complexity") || title.endsWithIgnoreCase ("logo");
}

// Scales the named image to fit the box, centred with its proportions kept; an unknown name gets a
// red outline instead, so the gap shows on the sheet.
void drawIcon (juce::Graphics& g, const juce::String& name, juce::Rectangle<float> box)
{
    if (auto* drawable = KXImages::get (name))
        drawable->drawWithin (g, box, juce::RectanglePlacement::centred, 1.0f);
    else
    {
        g.setColour (juce::Colours::red);
        g.drawRect (box, 2.0f);
    }
}
} // namespace

int main (int argc, char** argv)
{
    // Exit code 2 means wrong usage, 1 a failed write and 0 success.
    if (argc != 2)
    {
        std::cerr << "usage: vellip_icon_sheet output.png\n";
        return 2;
    }

    // Starts the framework's GUI support for the whole run; it has to exist before any image, font
    // or drawable below is used.
    juce::ScopedJuceInitialiser_GUI juce;

    const auto entries = collectEntries();
    // Rows by rounding up: 10 groups give (10 + 3) / 4 = 3 rows, so the sheet is 1200 by 3 * 96 +
    // 40 = 328 px, the extra 40 being the heading band.
    const int rows = ((int) entries.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::ARGB, columns * cellWidth, rows * cellHeight + 40, true);

    {
        // Scoped so that the drawing context is released before the finished image is written.
        juce::Graphics g (sheet);
        g.fillAll (KXColours::background);
        g.setColour (KXColours::whiteActiveText);
        g.setFont (KXFonts::bold (20.0f));
        g.drawText ("ICONS: NORMAL STATE, THEN ON / HOVER; LARGE AND AT 16 PX", 10, 8, sheet.getWidth() - 20, 26,
                    juce::Justification::centredLeft);

        for (size_t i = 0; i < entries.size(); ++i)
        {
            const auto& entry = entries[i];
            // Cells fill left to right: i = 5 gives column 1 and row 1, so the rectangle (300,
            // 136, 300, 96), which the 4 px inset reduces to (304, 140, 292, 88).
            const auto cell = juce::Rectangle<int> ((int) (i % columns) * cellWidth, 40 + (int) (i / columns) * cellHeight,
                                                    cellWidth, cellHeight)
                                  .reduced (4)
                                  .toFloat();

            g.setColour (KXColours::selectedItem);
            g.drawRoundedRectangle (cell, 6.0f, 1.0f);

            g.setColour (KXColours::whiteInactiveText);
            g.setFont (KXFonts::regular (13.0f));
            g.drawText (entry.title, cell.withHeight (18.0f).translated (6.0f, 2.0f), juce::Justification::centredLeft);

            // Icons start 22 px down, below the 18 px title drawn 2 px from the cell's top.
            const float top = cell.getY() + 22.0f;

            if (isWide (entry.title))
            {
                // Wide artwork: each state across the whole cell, one above the other.
                const float rowHeight = (cell.getHeight() - 26.0f) / (float) entry.states.size();
                // Each state gets an equal slice of the height under the title: 88 - 26 = 62 px
                // shared by two states is 31 px a slice, drawn 27 px tall with 8 px side margins.
                for (int s = 0; s < entry.states.size(); ++s)
                    drawIcon (g, entry.states[s], { cell.getX() + 8.0f, top + (float) s * rowHeight,
                                                    cell.getWidth() - 16.0f, rowHeight - 4.0f });
                // Wide entries skip the square layout below.
                continue;
            }

            float x = cell.getX() + 8.0f;
            for (const auto& name : entry.states)
            {
                // Large copy first, then the 16 px copy 4 px to its right and bottom-aligned with
                // it, at top + (56 - 16) = top + 40.
                drawIcon (g, name, { x, top, (float) bigIcon, (float) bigIcon });
                drawIcon (g, name, { x + bigIcon + 4.0f, top + (float) (bigIcon - smallIcon), (float) smallIcon,
                                     (float) smallIcon });
                // The next state starts 84 px on: 56 for the large copy, 4 for the gap and 16 for
                // the small copy leave 8 px before it.
                x += bigIcon + 28.0f;
            }
        }
    }

    // A relative argument is resolved against the working directory.
    const auto output = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    if (! writePngFile (sheet, output))
        return 1;

    // The count is of groups, which is one per cell, not of images.
    std::cout << entries.size() << " icon groups written to " << output.getFullPathName() << "\n";
    return 0;
}
