#include <cstdlib>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
/** HOME in a fresh temporary folder, set before any other static object is built: tests keep
    the preset folders in objects at namespace scope, which would otherwise resolve them in the
    real HOME shared by every test program running on the machine. */
struct TemporaryHome
{
    TemporaryHome()
    {
        if (::mkdtemp (path) != nullptr)
            ::setenv ("HOME", path, 1);
        else
            path[0] = 0;
    }

    char path[64] = "/tmp/vellip-test-home-XXXXXX";
};

__attribute__ ((init_priority (101))) TemporaryHome temporaryHome;
} // namespace

// Every test program runs with HOME in a fresh temporary folder, so that no test reads or
// writes the real user's folders, and with JUCE's message manager running on this thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    const char* home = temporaryHome.path;

    if (home[0] == 0)
        return 2;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }

    juce::File (home).deleteRecursively();
    return result;
}
