// Paints components of the product off-screen into PNG files, for a person to look at.
//
//     vellip_render                       every component at its usual size
//     vellip_render NAME [WxH] ...        the named components, at a size of their own if given
//     vellip_render --list                the names
//     vellip_render --out FOLDER ...      writes into FOLDER instead of the build folder's "renders"
//
// A component is painted as the editor paints it, with the window-wide look-and-feel inherited
// by whatever sets none of its own. The program runs with HOME in a fresh temporary folder, so
// that components built on a plug-in instance never touch the user's presets.

#include <cstdlib>
#include <iostream>

#include <juce_gui_basics/juce_gui_basics.h>

#include "KXPngFile.h"
#include "KXRenderCatalogue.h"
#include "gui_kit/KXDefaultLAF.h"

namespace
{
struct Request
{
    const KXRenderEntry* entry;
    int width, height;
    bool sizeGiven;
};

const KXRenderEntry* findEntry (const juce::String& name)
{
    for (const auto& entry : renderCatalogue())
        if (name == entry.name)
            return &entry;
    return nullptr;
}

/** Whether the picture shows anything at all: a component that paints nothing is a fault here. */
bool showsSomething (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return true;
    return false;
}

bool render (const Request& request, KXRenderContext& context, const juce::File& folder)
{
    auto component = request.entry->make (context);
    component->setSize (request.width, request.height);

    juce::Image image (juce::Image::ARGB, request.width, request.height, true);
    {
        juce::Graphics g (image);
        component->paintEntireComponent (g, true);
    }
    component.reset();

    const auto fileName = juce::String (request.entry->name) +
                          (request.sizeGiven ? "-" + juce::String (request.width) + "x" + juce::String (request.height)
                                             : juce::String()) +
                          ".png";
    const auto file = folder.getChildFile (fileName);

    if (!showsSomething (image))
    {
        std::cerr << request.entry->name << " painted nothing\n";
        return false;
    }

    if (!writePngFile (image, file))
        return false;

    std::cout << file.getFullPathName() << "\n";
    return true;
}

int run (const juce::StringArray& arguments)
{
    auto folder = juce::File (VELLIP_RENDER_FOLDER);
    std::vector<Request> requests;

    for (int i = 0; i < arguments.size(); ++i)
    {
        const auto& argument = arguments[i];

        if (argument == "--list")
        {
            for (const auto& entry : renderCatalogue())
                std::cout << entry.name << " " << entry.width << "x" << entry.height << "\n";
            return 0;
        }

        if (argument == "--out" && i + 1 < arguments.size())
        {
            folder = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[++i]);
            continue;
        }

        if (argument.containsOnly ("0123456789x") && argument.contains ("x") && !requests.empty())
        {
            const int width = argument.upToFirstOccurrenceOf ("x", false, false).getIntValue();
            const int height = argument.fromFirstOccurrenceOf ("x", false, false).getIntValue();

            if (width <= 0 || height <= 0 || width > 8192 || height > 8192)
            {
                std::cerr << "size out of range: " << argument << "\n";
                return 2;
            }

            requests.back() = {requests.back().entry, width, height, true};
            continue;
        }

        const auto* entry = findEntry (argument);
        if (entry == nullptr)
        {
            std::cerr << "no component named " << argument << " (see --list)\n";
            return 2;
        }
        requests.push_back ({entry, entry->width, entry->height, false});
    }

    if (requests.empty())
        for (const auto& entry : renderCatalogue())
            requests.push_back ({&entry, entry.width, entry.height, false});

    if (!folder.createDirectory())
    {
        std::cerr << "cannot make " << folder.getFullPathName() << "\n";
        return 1;
    }

    KXDefaultLAF windowLook;
    juce::LookAndFeel::setDefaultLookAndFeel (&windowLook);

    bool allWritten = true;
    {
        KXRenderContext context;
        for (const auto& request : requests)
            allWritten = render (request, context, folder) && allWritten;
    }

    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    return allWritten ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    char homeTemplate[] = "/tmp/vellip-render-home-XXXXXX";
    const char* home = ::mkdtemp (homeTemplate);
    if (home == nullptr)
        return 1;
    ::setenv ("HOME", home, 1);

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (juce::String::fromUTF8 (argv[i]));

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = run (arguments);
        juce::DeletedAtShutdown::deleteAll();
    }

    juce::File (home).deleteRecursively();
    return result;
}
