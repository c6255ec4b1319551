#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

namespace
{
/** Every test program runs with HOME in a fresh temporary folder, so that no test reads or
    writes the real user's folders. It is set before every other static initialiser of the
    program runs: test files may compute folders under HOME at namespace scope, and a folder
    computed from the real HOME would be shared by every test program running at the time. */
struct TemporaryHome
{
    TemporaryHome()
    {
        char folderTemplate[] = "/tmp/vellip-test-home-XXXXXX";

        if (const char* folder = ::mkdtemp (folderTemplate))
        {
            path = folder;
            ::setenv ("HOME", folder, 1);
        }
    }

    std::string path;
};

TemporaryHome temporaryHome __attribute__ ((init_priority (101)));
} // namespace

// JUCE's message manager runs on this thread.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    if (temporaryHome.path.empty())
        return 2;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
        juce::DeletedAtShutdown::deleteAll();
    }

    juce::File (temporaryHome.path).deleteRecursively();
    return result;
}
