#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "standalone/KXQuitSignals.h"
#include "standalone/KXStandaloneWindow.h"

/** The standalone program: one main window holding the processor, its devices and its editor.
    The settings file is written when the program shuts down, whatever asked it to quit: the
    window's close button, the window system, or SIGTERM and SIGINT. */
class KXStandaloneApp : public juce::JUCEApplication
{
public:
    /** How long a quit request waits for dismissed modal components before it tries again. */
    static constexpr int quitRetryMilliseconds = 100;

    KXStandaloneApp();
    ~KXStandaloneApp() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    bool moreThanOneInstanceAllowed() override;
    void initialise (const juce::String& commandLine) override;
    void shutdown() override;

    /** Dismisses every modal component first, retrying until none is left, then quits. */
    void systemRequestedQuit() override;

    std::unique_ptr<KXStandaloneWindow> mainWindow;

private:
    std::unique_ptr<KXQuitSignals> quitSignals;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXStandaloneApp)
};
