#include <cstdlib>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// Every test program runs with HOME in a fresh temporary folder, so that no test reads or
// writes the real user's folders, and with JUCE's message manager running on this thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    char homeTemplate[] = "/tmp/vellip-test-home-XXXXXX";
    const char* home = ::mkdtemp (homeTemplate);

    if (home == nullptr)
        return 2;

    ::setenv ("HOME", home, 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }

    juce::File (home).deleteRecursively();
    return result;
}
