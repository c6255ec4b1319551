/*
 * Starts and stops KXStandaloneApp as a whole program, checking its name and instance rule, the
 * main window it opens around the editor, and how it ends on a quit request or a termination
 * signal. Runs that quit happen in death tests. In those, finish turns the list of checks into the
 * child's exit code, which says which check failed. Every test is skipped when there is no primary
 * display, and each starts with the settings removed, so the checks on the settings file see only
 * what that run wrote.
 */
#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

#include "standalone/KXStandaloneApp.h"
#include "standalone/KXStandaloneTestSupport.h"

// The application object is process-wide and a quit request stops the message loop for good, so
// each run that quits happens in a child process of its own (a death test that must exit 0).
namespace
{
bool hasDisplay()
{
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

bool quitWasRequested()
{
    return juce::MessageManager::getInstance()->hasStopMessageBeenSent();
}

/** Ends the child process: 0 when every check held, otherwise the number of the failed one. */
[[noreturn]] void finish (std::initializer_list<bool> checks)
{
    // Checks are numbered from 1, so exit code 3 means the third check in the list was false and 0
    // means all held.
    int number = 1;

    for (auto check : checks)
    {
        // std::_Exit ends the process at once without destructors or atexit handlers, so nothing
        // after the checks can change the exit code.
        if (!check)
            std::_Exit (number);

        ++number;
    }

    std::_Exit (0);
}

void quitWithAModalComponentOpen()
{
    KXTest::removeSettings();
    auto app = std::make_unique<KXStandaloneApp>();
    app->initialise ({});

    juce::Component modal;
    int modalResult = -1;
    // The callback records the modal result, which must be 0 once the quit request has dismissed
    // the component.
    modal.enterModalState (false, juce::ModalCallbackFunction::create ([&modalResult] (int r) { modalResult = r; }));

    app->systemRequestedQuit();
    // Read straight after the request: no quit may be requested yet, because the modal component
    // has to be dismissed first.
    const bool quitAtOnce = quitWasRequested();
    // The quit must then follow once the queued messages are handled.
    const bool quitLater = KXTest::pumpUntil (quitWasRequested, 10000);

    app->shutdown();
    finish (
        {!quitAtOnce, quitLater, modalResult == 0, !modal.isCurrentlyModal(), KXTest::settingsFile().existsAsFile()});
}

void quitBySignal (int signal)
{
    KXTest::removeSettings();
    auto app = std::make_unique<KXStandaloneApp>();
    app->initialise ({});

    // The signal is raised in this very process and must become an ordinary quit request instead
    // of ending it, so the shutdown and settings write below still run.
    std::raise (signal);
    const bool quit = KXTest::pumpUntil (quitWasRequested, 10000);
    app->shutdown();

    // A settings file written by shutdown shows that the signal led through the normal shutdown
    // order.
    finish ({quit, KXTest::settingsFile().existsAsFile()});
}

class KXStandaloneAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!hasDisplay())
            GTEST_SKIP() << "no display";

        // Death tests in the threadsafe style re-run the test binary for the child instead of
        // forking the running process, which already has framework threads.
        GTEST_FLAG_SET (death_test_style, "threadsafe");
        KXTest::removeSettings();
    }
};
} // namespace

TEST_F (KXStandaloneAppTest, TheProgramNamesItselfAndAllowsSeveralInstances)
{
    KXStandaloneApp app;
    EXPECT_EQ (app.getApplicationName(), "Vellip");
    EXPECT_EQ (app.getApplicationVersion(), "1.0.6");
    EXPECT_TRUE (app.moreThanOneInstanceAllowed());
    // The framework must see this process as a standalone wrapper.
    EXPECT_EQ (juce::PluginHostType::jucePlugInClientCurrentWrapperType, juce::AudioProcessor::wrapperType_Standalone);
}

TEST_F (KXStandaloneAppTest, TheWindowOpensCentredAtTheEditorsSizeAndTheSettingsAreWrittenAtShutdown)
{
    auto app = std::make_unique<KXStandaloneApp>();
    app->initialise ({});
    ASSERT_NE (app->mainWindow, nullptr);

    auto& window = *app->mainWindow;
    ASSERT_NE (window.holder, nullptr);
    auto* editor = window.holder->editor.get();

    EXPECT_EQ (window.getName(), "Vellip");
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getContentComponent(), editor);
    EXPECT_EQ (window.getBackgroundColour(), juce::Colour (0xFF135580));
    EXPECT_EQ (&window.getLookAndFeel(), &editor->defaultLAF);

    // The window offers minimise and close buttons but no maximise button.
    const auto flags = window.getDesktopWindowStyleFlags();
    EXPECT_NE (flags & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_NE (flags & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasMaximiseButton, 0);

    EXPECT_EQ (window.getWidth(), editor->getWidth());
    EXPECT_EQ (window.getHeight(), editor->getHeight());
    // Centres are compared within one pixel, because halving an odd difference between screen and
    // window sizes rounds.
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (window.getBounds().getCentreX(), screen.getCentreX(), 1);
    EXPECT_NEAR (window.getBounds().getCentreY(), screen.getCentreY(), 1);

    // The window follows its content's size.
    editor->setSize (editor->getWidth() + 40, editor->getHeight() + 30);
    // Checked with no messages pumped, so the window takes the new content size at once.
    EXPECT_EQ (window.getWidth(), editor->getWidth());
    EXPECT_EQ (window.getHeight(), editor->getHeight());

    // The settings are written at shutdown only, so no file exists before it.
    EXPECT_FALSE (KXTest::settingsFile().exists());
    app->shutdown();
    EXPECT_EQ (app->mainWindow, nullptr);
    EXPECT_TRUE (KXTest::settingsFile().existsAsFile());
    // Once the window is gone, the desktop's default look-and-feel is a LookAndFeel_V4 again
    // rather than the editor's.
    EXPECT_NE (dynamic_cast<juce::LookAndFeel_V4*> (&juce::Desktop::getInstance().getDefaultLookAndFeel()), nullptr);
}

TEST_F (KXStandaloneAppTest, AQuitRequestFirstDismissesTheModalComponentsThenQuitsAndSaves)
{
    EXPECT_EXIT (quitWithAModalComponentOpen(), ::testing::ExitedWithCode (0), "");
}

TEST_F (KXStandaloneAppTest, TerminateAndInterruptSignalsShutDownInOrder)
{
    EXPECT_EXIT (quitBySignal (SIGTERM), ::testing::ExitedWithCode (0), "");
    EXPECT_EXIT (quitBySignal (SIGINT), ::testing::ExitedWithCode (0), "");
}
