#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include <juce_core/juce_core.h>

/** Damaged and crafted documents that the product must read as unreadable, shared by the tests
    of every entry point that reads outside XML. */
namespace KXHostileInput
{
struct Document
{
    const char* name;
    std::string bytes;
};

inline std::string nested (int depth, const std::string& tag = "a")
{
    std::string text;
    text.reserve (static_cast<size_t> (depth) * (tag.size() * 2 + 5));

    for (int i = 0; i < depth; ++i)
        text += "<" + tag + ">";

    for (int i = 0; i < depth; ++i)
        text += "</" + tag + ">";

    return text;
}

/** Entities that double at every level: a few hundred bytes that expand without end. */
inline std::string expandingEntities (const std::string& rootTag)
{
    return "<?xml version=\"1.0\"?><!DOCTYPE " + rootTag +
           " [<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">"
           "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
           "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]><" +
           rootTag + " name=\"&c;\"/>";
}

/** A DOCTYPE whose external entity names a local file. */
inline std::string externalEntity (const std::string& rootTag, const juce::File& secret)
{
    return "<?xml version=\"1.0\"?><!DOCTYPE " + rootTag + " [<!ENTITY secret SYSTEM \"" +
           secret.getFullPathName().toStdString() + "\">]><" + rootTag + " name=\"&secret;\"/>";
}

/** Watches a test from another thread: when it has not finished within a generous limit it
    counts as hung, and the release (for example opening a pipe's other end) is run again and
    again so that a blocked call can return and the test can report it. */
class HangGuard
{
public:
    explicit HangGuard (std::function<void()> releaseBlockedCall = {},
                        std::chrono::seconds limit = std::chrono::seconds (60))
        : release (std::move (releaseBlockedCall)), watchdog ([this, limit] { watch (limit); })
    {
    }

    ~HangGuard()
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            finished = true;
        }

        wake.notify_all();
        watchdog.join();
    }

    bool hung() const { return timedOut; }

private:
    void watch (std::chrono::seconds limit)
    {
        std::unique_lock<std::mutex> lock (mutex);

        if (wake.wait_for (lock, limit, [this] { return finished; }))
            return;

        timedOut = true;

        while (!wake.wait_for (lock, std::chrono::milliseconds (100), [this] { return finished; }))
            if (release)
                release();
    }

    std::function<void()> release;
    std::mutex mutex;
    std::condition_variable wake;
    bool finished = false;
    std::atomic<bool> timedOut{false};
    std::thread watchdog;
};

/** A named pipe at the path; opening its writing end (see releasePipe) lets a blocked reader go. */
inline bool makePipe (const juce::File& file)
{
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0644) == 0;
}

inline void releasePipe (const juce::File& file)
{
    const int fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);

    if (fd >= 0)
        ::close (fd);
}
} // namespace KXHostileInput
