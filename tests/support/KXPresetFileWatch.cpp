/*
 * Each __wrap_ function reports its path to notice() before calling the real libc function,
 * reached through the __real_ symbols that the linker's --wrap option provides. notice() drops
 * paths without ".vlp" before taking the mutex. It then forwards to the single active watch, if
 * there is one. The constructor and destructor register and clear that watch under the same mutex,
 * so a call arriving from a pool thread never reaches a destroyed watch. record() keeps the file
 * name with the call, then probes each watched lock for a holder.
 */
#include "KXPresetFileWatch.h"

#include <cstdarg>
#include <cstring>
#include <mutex>
#include <thread>

#include <fcntl.h>

extern "C"
{
    // The linker resolves these to the unwrapped libc functions.
    int __real_open (const char*, int, ...);
    int __real_rename (const char*, const char*);
    int __real_remove (const char*);
    int __real_unlink (const char*);
}

namespace
{
// Guards the active watch and its records: a pool thread may touch a file while the test ends
// the watch.
std::mutex watchMutex;
KXTest::PresetFileWatch* activeWatch = nullptr;

bool isPresetPath (const char* path) noexcept
{
    // Any substring match counts, so "Bass.vlp.tmp" is recorded as well as "Bass.vlp".
    return path != nullptr && std::strstr (path, ".vlp") != nullptr;
}
} // namespace

namespace KXTest
{
PresetFileWatch::PresetFileWatch (std::vector<Lock> locksToWatch) : locks (std::move (locksToWatch))
{
    const std::scoped_lock sl (watchMutex);
    // Only one watch may be registered at a time.
    jassert (activeWatch == nullptr);
    activeWatch = this;
}

PresetFileWatch::~PresetFileWatch()
{
    const std::scoped_lock sl (watchMutex);
    activeWatch = nullptr;
}

juce::StringArray PresetFileWatch::touched() const
{
    const std::scoped_lock sl (watchMutex);
    return all;
}

juce::StringArray PresetFileWatch::touchedUnderLock() const
{
    const std::scoped_lock sl (watchMutex);
    return underLock;
}

void PresetFileWatch::notice (const char* path, const char* call)
{
    // The filter runs before locking, so unrelated file activity does not contend for the mutex.
    if (!isPresetPath (path))
        return;

    const std::scoped_lock sl (watchMutex);

    if (activeWatch != nullptr)
        activeWatch->record (path, call);
}

void PresetFileWatch::record (const char* path, const char* call)
{
    const auto* slash = std::strrchr (path, '/');
    // For example, "/tmp/p/Bass.vlp" renamed is recorded as "Bass.vlp (rename)".
    const auto entry = juce::String (juce::CharPointer_UTF8 (slash != nullptr ? slash + 1 : path)) + " (" + call + ")";
    all.add (entry);

    for (const auto& watched : locks)
    {
        // Tried from another thread: the locks are recursive, so the thread touching the file
        // would always get a lock it holds itself.
        bool free = false;
        std::thread probe ([&] { free = watched.isFree(); });
        probe.join();

        if (!free)
            underLock.add (entry + " under " + watched.name);
    }
}
} // namespace KXTest

extern "C"
{
    int __wrap_open (const char* path, int flags, ...)
    {
        mode_t mode = 0;

        // The third argument exists only for O_CREAT or O_TMPFILE. O_TMPFILE spans several bits,
        // so the whole mask is compared. Otherwise a mode of 0 is passed, and open ignores it.
        if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE)
        {
            va_list args;
            va_start (args, flags);
            mode = static_cast<mode_t> (va_arg (args, int));
            va_end (args);
        }

        // Reported before the real call, so a failed open is recorded too.
        KXTest::PresetFileWatch::notice (path, "open");
        return __real_open (path, flags, mode);
    }

    int __wrap_rename (const char* from, const char* to)
    {
        KXTest::PresetFileWatch::notice (from, "rename");
        return __real_rename (from, to);
    }

    int __wrap_remove (const char* path)
    {
        KXTest::PresetFileWatch::notice (path, "remove");
        return __real_remove (path);
    }

    int __wrap_unlink (const char* path)
    {
        KXTest::PresetFileWatch::notice (path, "unlink");
        return __real_unlink (path);
    }
}
