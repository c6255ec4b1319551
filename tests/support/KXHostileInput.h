#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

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

/** Runs the call on its own thread and waits for it a generous while; a call that has not
    returned by then is reported as hung, after the release (for example opening a pipe's other
    end) has been given the chance to let it finish. */
inline bool returnsWithoutHanging (const std::function<void()>& call, const std::function<void()>& release = {})
{
    auto done = std::async (std::launch::async, call);

    if (done.wait_for (std::chrono::seconds (60)) == std::future_status::ready)
        return true;

    if (release)
        release();

    done.wait();
    return false;
}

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
