#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

class KXProcessor;
class KXManager;

/** What a component needs to be built for a picture: one plug-in instance, made on first use. */
class KXRenderContext
{
public:
    KXRenderContext();
    ~KXRenderContext();

    KXProcessor& processor();
    KXManager& manager();

private:
    std::unique_ptr<KXProcessor> instance;
};

/** One component the render tool can paint: its name on the command line and in the file name,
    the size it is painted at unless another is asked for, and how to build it. */
struct KXRenderEntry
{
    const char* name;
    int width;
    int height;
    std::function<std::unique_ptr<juce::Component> (KXRenderContext&)> make;
};

/** Every component the render tool knows, in the order they are painted. */
const std::vector<KXRenderEntry>& renderCatalogue();
