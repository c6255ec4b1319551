#include "KXProcessor.h"

#include <cmath>

#include "editor/KXEditor.h"
#include "engine/KXFilter.h"
#include "engine/KXRenderer.h"
#include "foundation/KXGlobal.h"
#include "foundation/KXSafeXml.h"
#include "sequencer/KXExposedParameter.h"
#include "sequencer/KXSequencer.h"

KXProcessor::KXProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      playhead (*this), manager (this, playhead)
{
    playhead.setDefaults();

    // The standalone program has no host to automate them.
    if (!juce::JUCEApplicationBase::isStandaloneApp())
        registerHostParameters();
}

// The host addresses the parameters by their position in this list.
void KXProcessor::registerHostParameters()
{
    auto& sequencer = *manager.sequencer;

    for (auto* parameter :
         {sequencer.getDryWetParameter(), sequencer.getSlicedDurationParameter(),
          sequencer.getFadesBetweenSlicesParameter(), sequencer.getComplexityParameter(),
          sequencer.getNumOfStepsIndexParameter(), sequencer.getQuantizationParameter(), sequencer.getMotionParameter(),
          sequencer.getInfinityStepsParameter(), sequencer.getInfinityActiveParameter(),
          sequencer.getStereoSequencerActiveParameter(), sequencer.getLinkSequencersActiveParameter(),
          sequencer.getLockStepsActiveParameter(), sequencer.getBaypassParameter(),
          sequencer.getFilterFrequencyParameter(), sequencer.getFilterResonanceParameter(),
          sequencer.getFilterActiveParameter(), sequencer.getFilterTypeParameter()})
        addParameter (parameter);
}

KXProcessor::~KXProcessor() = default;

// BYPASS is the host's bypass switch; without it the VST3 wrapper would add a second one.
juce::AudioProcessorParameter* KXProcessor::getBypassParameter() const
{
    return getParameters()[bypassParameterIndex];
}

const juce::String KXProcessor::getName() const
{
    return JucePlugin_Name;
}
bool KXProcessor::acceptsMidi() const
{
    return true;
}
bool KXProcessor::producesMidi() const
{
    return false;
}
bool KXProcessor::isMidiEffect() const
{
    return false;
}
double KXProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

int KXProcessor::getNumPrograms()
{
    return 1;
}
int KXProcessor::getCurrentProgram()
{
    return 0;
}
void KXProcessor::setCurrentProgram (int) {}
// Hosts and validators list the one program by name; an empty name reads as a missing program.
const juce::String KXProcessor::getProgramName (int)
{
    return "Default";
}
void KXProcessor::changeProgramName (int, const juce::String&) {}

bool KXProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void KXProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    playhead.setSampleRate (sampleRate);
    playhead.updateSampleMeasurements();

    levelMeters.prepare (sampleRate);

    auto& sequencer = *manager.sequencer;
    sequencer.renderer->prepare (sampleRate);

    // A chunk may be longer than the host's blocks when the host declares fewer than 512 samples.
    const juce::dsp::ProcessSpec spec{
        sampleRate, static_cast<juce::uint32> (juce::jmax (maximumExpectedSamplesPerBlock, maximumChunkSamples)),
        static_cast<juce::uint32> (getTotalNumOutputChannels())};
    sequencer.filter->prepare (spec);
    wetMix.prepare (spec);
}

void KXProcessor::releaseResources() {}

void KXProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages)
{
    const juce::ScopedNoDenormals noDenormals;

    // Changes kept while another thread held the sequencer come before this block's own.
    manager.sequencer->lock.runKeptChanges();
    followHostTransport();
    midiInput.startBlock();

    const auto numSamples = buffer.getNumSamples();
    const juce::dsp::AudioBlock<float> audio (buffer);
    auto event = midiMessages.cbegin();
    const auto lastEvent = midiMessages.cend();

    for (int position = 0;;)
    {
        // Each event is handled before the audio of its sample; those at or after the block's
        // end, and those of a block without samples, at its end: a lost note-off would leave a
        // density pad held.
        for (; event != lastEvent && ((*event).samplePosition <= position || position >= numSamples); ++event)
            midiInput.handleEvent ((*event).data, (*event).numBytes);

        if (position >= numSamples)
            break;

        const auto nextEvent = event != lastEvent ? (*event).samplePosition : numSamples;
        const auto length = juce::jmin (maximumChunkSamples, numSamples - position, nextEvent - position);
        processChunk (audio.getSubBlock (static_cast<size_t> (position), static_cast<size_t> (length)));
        position += length;
    }
}

void KXProcessor::processChunk (const juce::dsp::AudioBlock<float>& chunk) noexcept
{
    auto& sequencer = *manager.sequencer;

    wetMix.pushDry (chunk);
    sequencer.renderer->process (chunk);
    sequencer.filter->process (chunk);
    wetMix.mix (chunk);
    sequencer.renderer->publishPosition();
    playhead.advance (static_cast<int> (chunk.getNumSamples()));
    levelMeters.update (chunk);
}

void KXProcessor::followHostTransport()
{
    auto* host = getPlayHead();

    if (!playhead.isSyncToHost() || host == nullptr)
        return;

    const auto position = host->getPosition();

    if (!position.hasValue())
        return;

    // An unchanged flag would only take the callback lock again and change nothing.
    if (position->getIsPlaying() != playhead.isPlaying())
        playhead.setPlaying (position->getIsPlaying(), true);

    if (const auto bpm = position->getBpm())
        playhead.setTempo (*bpm, true);

    playhead.setSamplePosition (hostSamplePosition (*position));
}

std::int64_t KXProcessor::hostSamplePosition (const juce::AudioPlayHead::PositionInfo& position) const noexcept
{
    // Beyond this a position in quarter notes has no 64-bit sample position.
    constexpr double farthestPosition = 9.0e18;

    if (const auto samples = position.getTimeInSamples(); samples.hasValue() && *samples != 0)
        return *samples;

    // Hosts at the start of their timeline report 0 samples; some report only quarter notes.
    if (const auto quarterNotes = position.getPpqPosition())
    {
        const auto samples = std::floor (*quarterNotes * playhead.getQuarterNoteLength());

        if (std::isfinite (samples) && std::abs (samples) < farthestPosition)
            return static_cast<std::int64_t> (samples);
    }

    return 0;
}

bool KXProcessor::hasEditor() const
{
    return true;
}

juce::AudioProcessorEditor* KXProcessor::createEditor()
{
    return new KXEditor (*this);
}

void KXProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    const KXManager::ScopedHostStateCall hostStateCall;
    juce::XmlElement state (KXGlobal::stateXmlTag);
    manager.saveStateToXml (&state, false);
    copyXmlToBinary (state, destData);
}

void KXProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    const KXManager::ScopedHostStateCall hostStateCall;

    // Anything else, including a preset's element, leaves the instance as it is.
    if (const auto state = KXSafeXml::parseHostState (data, sizeInBytes))
        if (state->getTagName().equalsIgnoreCase (KXGlobal::stateXmlTag))
            manager.loadStateFromXml (state.get(), false);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KXProcessor();
}
