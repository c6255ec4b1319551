#pragma once

#include <cstdint>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "engine/KXLevelMeters.h"
#include "engine/KXMidiInput.h"
#include "engine/KXPlayhead.h"
#include "engine/KXWetMix.h"
#include "manager/KXManager.h"

/** The plug-in's audio processor: one per plug-in instance, the root of every other object of
    the instance.

    The host's audio thread runs processBlock under the callback lock, which the transport
    setters, undo and redo and the state reader take too, so none of them runs in the middle of a
    block. The level meters are written by the audio thread and read by the window without a
    lock.
*/
class KXProcessor : public juce::AudioProcessor
{
public:
    /** The audio is processed in chunks of at most this many samples, whatever the host's block
        size, so that what is refreshed once per chunk (wet amount, published position, meters)
        is refreshed at least this often. */
    static constexpr int maximumChunkSamples = 512;

    /** BYPASS's place among the host parameters. */
    static constexpr int bypassParameterIndex = 12;

    KXProcessor();
    ~KXProcessor() override;

    const juce::String getName() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;
    double getTailLengthSeconds() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    using juce::AudioProcessor::processBlock;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

    bool hasEditor() const override;
    juce::AudioProcessorEditor* createEditor() override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // The manager is built after the playhead it refers to and goes before the framework base
    // deletes the host parameters, which its sequencer reports to.
    KXPlayhead playhead;
    KXManager manager;
    KXLevelMeters levelMeters;

    /** For the tests' eyes. */
    const KXWetMix& getWetMix() const noexcept { return wetMix; }

protected:
    /** One chunk of the block, at most maximumChunkSamples long, through the whole audio path:
        dry copy, slice renderer, filter, mix, position publication, playhead, meters. */
    virtual void processChunk (const juce::dsp::AudioBlock<float>& chunk) noexcept;

private:
    void registerHostParameters();
    void followHostTransport();
    std::int64_t hostSamplePosition (const juce::AudioPlayHead::PositionInfo& position) const noexcept;

    KXWetMix wetMix{*manager.sequencer};
    // Goes first, so that no posted action reaches a model being destroyed.
    KXMidiInput midiInput{manager, playhead};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXProcessor)
};
