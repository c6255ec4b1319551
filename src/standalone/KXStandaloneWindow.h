#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/KXStandaloneHolder.h"

/** The standalone program's main window: shows the holder's editor as its content without
    owning it, and owns the holder. */
class KXStandaloneWindow : public juce::DocumentWindow
{
public:
    /** A window with minimise and close buttons on the product's background, on the desktop;
        the holder is handed to it afterwards. */
    explicit KXStandaloneWindow (const juce::String& title);
    ~KXStandaloneWindow() override;

    /** Asks the application to quit; the settings are written when it shuts down. */
    void closeButtonPressed() override;

    std::unique_ptr<KXStandaloneHolder> holder;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXStandaloneWindow)
};
