/*
 * Records, as a listener for its whole lifetime, the gesture begins, value changes and gesture
 * ends that a processor sends its listeners. Each one is tagged with the parameter index and with
 * whether it arrived on the message thread. The callbacks may come from any thread, so every read
 * and write of the record goes through one critical section. messages() hands out a copy, so
 * callers read it without holding the lock, and joined() turns it into text for comparison.
 */
#pragma once

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

namespace KXTest
{
/** Records what a host sees of a processor's parameters: gesture begins and ends and value
    changes, each with the parameter's index and whether it came on the message thread. */
class HostGestures : public juce::AudioProcessorListener
{
public:
    struct Message
    {
        juce::String kind;
        int index = -1;
        // Stays zero for begin and end entries, which carry no value.
        float value = 0.0f;
        bool onMessageThread = false;
    };

    explicit HostGestures (juce::AudioProcessor& processorToWatch) : processor (processorToWatch)
    {
        processor.addListener (this);
    }
    ~HostGestures() override { processor.removeListener (this); }

    std::vector<Message> messages() const
    {
        const juce::ScopedLock sl (lock);
        return recorded;
    }

    size_t size() const
    {
        const juce::ScopedLock sl (lock);
        return recorded.size();
    }

    void clear()
    {
        const juce::ScopedLock sl (lock);
        recorded.clear();
    }

    /** "begin 0, value 0 0.3, end 0" */
    juce::String joined() const
    {
        juce::StringArray all;

        // Iterates the copy returned by messages(), so the lock is not held while the strings are
        // built.
        for (const auto& m : messages())
            all.add (m.kind + " " + juce::String (m.index) +
                     (m.kind == "value" ? " " + juce::String (m.value) : juce::String()));

        return all.joinIntoString (", ");
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        add ("value", index, value);
    }
    // Left empty, so only gestures and value changes appear in the record.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        add ("begin", index, 0.0f);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        add ("end", index, 0.0f);
    }

private:
    void add (const char* kind, int index, float value)
    {
        const juce::ScopedLock sl (lock);
        // False also when no message manager exists at all.
        recorded.push_back ({kind, index, value, juce::MessageManager::existsAndIsCurrentThread()});
    }

    juce::AudioProcessor& processor;
    juce::CriticalSection lock;
    std::vector<Message> recorded;
};
} // namespace KXTest
