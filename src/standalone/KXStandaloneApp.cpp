/*
 * Runs the standalone program. Startup checks for a display, hooks the quit signals, builds the
 * main window around a KXStandaloneHolder and shows the holder's editor. Shutdown saves the
 * settings before tearing the window down. Quit requests from signals go through
 * systemRequestedQuit like the system's own, dismissing modal components and retrying until none
 * remain.
 */
#include "standalone/KXStandaloneApp.h"

#include <iostream>

KXStandaloneApp::KXStandaloneApp()
{
    // Set before anything is built, so code that asks for the wrapper type sees standalone.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;
}

KXStandaloneApp::~KXStandaloneApp() = default;

const juce::String KXStandaloneApp::getApplicationName()
{
    return JucePlugin_Name;
}
const juce::String KXStandaloneApp::getApplicationVersion()
{
    return JucePlugin_VersionString;
}
bool KXStandaloneApp::moreThanOneInstanceAllowed()
{
    return true;
}

void KXStandaloneApp::initialise (const juce::String&)
{
    // Without a display there is no screen to centre on and no window to show.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
    {
        std::cerr << getApplicationName() << ": no display to open the window on\n";
        // The program exits with status 1 when there is no display.
        setApplicationReturnValue (1);
        quit();
        return;
    }

    quitSignals = std::make_unique<KXQuitSignals> (
        []
        {
            if (auto* app = juce::JUCEApplicationBase::getInstance())
                app->systemRequestedQuit();
        });

    auto window = std::make_unique<KXStandaloneWindow> (getApplicationName());
    window->holder = std::make_unique<KXStandaloneHolder>();
    window->setUsingNativeTitleBar (true);
    // The holder owns the editor, so the window shows it without taking ownership.
    window->setContentNonOwned (window->holder->editor.get(), true);
    window->centreWithSize (window->getWidth(), window->getHeight());

    mainWindow = std::move (window);
    mainWindow->setVisible (true);
}

void KXStandaloneApp::shutdown()
{
    // Settings are saved while the holder still exists; resetting the window destroys it.
    if (mainWindow != nullptr && mainWindow->holder != nullptr)
        mainWindow->holder->saveSettings();

    mainWindow.reset();
    quitSignals.reset();
}

void KXStandaloneApp::systemRequestedQuit()
{
    // True when any modal component was dismissed; the quit then waits quitRetryMilliseconds and
    // checks again, so the program quits only once none is left.
    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // The application is looked up again at each try: it may be gone by then.
        juce::Timer::callAfterDelay (quitRetryMilliseconds,
                                     []
                                     {
                                         if (auto* app = juce::JUCEApplicationBase::getInstance())
                                             app->systemRequestedQuit();
                                     });
        return;
    }

    quit();
}

#if JucePlugin_Build_Standalone && JUCE_USE_CUSTOM_PLUGIN_STANDALONE_APP
// The framework's standalone entry point creates the application through this.
START_JUCE_APPLICATION (KXStandaloneApp)
#endif
