/*
 * Turns SIGTERM and SIGINT into a callback on the Linux message loop through a pipe. The
 * constructor registers the pipe's read end with the event loop, publishes the write end in
 * wakeUpPipe and installs the handler, keeping the earlier actions. The handler only writes one
 * byte. The read callback drains the pipe and calls onQuit once per wake, however many signals
 * came in. The destructor restores the earlier actions and clears wakeUpPipe before it closes the
 * pipe.
 */
#include "standalone/KXQuitSignals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace
{
constexpr std::array<int, 2> quitSignals{SIGTERM, SIGINT};

// The handler may only do what is safe inside a signal handler: write one byte to the pipe that
// the message thread watches.
std::atomic<int> wakeUpPipe{-1};
std::array<struct sigaction, quitSignals.size()> previousActions{};

extern "C" void requestQuitFromSignal (int)
{
    // write may change errno, which the interrupted code may be about to read.
    const auto savedErrno = errno;

    if (const auto fd = wakeUpPipe.load(); fd >= 0)
    {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (fd, &byte, 1);
    }

    errno = savedErrno;
}
} // namespace

KXQuitSignals::KXQuitSignals (std::function<void()> onQuitRequested) : onQuit (std::move (onQuitRequested))
{
    jassert (wakeUpPipe.load() < 0);

    // If the pipe cannot be made, no handler is installed, and the destructor finds -1 and does
    // nothing.
    if (::pipe2 (pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }

    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0],
                                              [this] (int fd)
                                              {
                                                  char bytes[16];

                                                  // The read end is non-blocking, so this loop ends
                                                  // once the pipe is empty instead of waiting.
                                                  while (::read (fd, bytes, sizeof (bytes)) > 0)
                                                  {
                                                  }

                                                  if (onQuit)
                                                      onQuit();
                                              });
    wakeUpPipe = pipeEnds[1];

    for (size_t i = 0; i < quitSignals.size(); ++i)
    {
        struct sigaction action
        {
        };
        action.sa_handler = requestQuitFromSignal;
        sigemptyset (&action.sa_mask);
        // System calls interrupted by the signal resume instead of failing with EINTR.
        action.sa_flags = SA_RESTART;
        ::sigaction (quitSignals[i], &action, &previousActions[i]);
    }
}

KXQuitSignals::~KXQuitSignals()
{
    if (pipeEnds[0] < 0)
        return;

    for (size_t i = 0; i < quitSignals.size(); ++i)
        ::sigaction (quitSignals[i], &previousActions[i], nullptr);

    wakeUpPipe = -1;
    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    ::close (pipeEnds[0]);
    ::close (pipeEnds[1]);
}
