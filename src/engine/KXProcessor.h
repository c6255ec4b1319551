#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "engine/KXPlayhead.h"
#include "manager/KXManager.h"

/** The plug-in's audio processor: one per plug-in instance. */
class KXProcessor : public juce::AudioProcessor
{
public:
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

private:
    void registerHostParameters();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXProcessor)
};
