#include "KXProcessor.h"

#include "sequencer/KXExposedParameter.h"
#include "sequencer/KXSequencer.h"

KXProcessor::KXProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      playhead (*this),
      manager (this, playhead)
{
    registerHostParameters();
}

// The host addresses the parameters by their position in this list.
void KXProcessor::registerHostParameters()
{
    auto& sequencer = *manager.sequencer;

    for (auto* parameter : { sequencer.getDryWetParameter(), sequencer.getSlicedDurationParameter(),
                             sequencer.getFadesBetweenSlicesParameter(), sequencer.getComplexityParameter(),
                             sequencer.getNumOfStepsIndexParameter(), sequencer.getQuantizationParameter(),
                             sequencer.getMotionParameter(), sequencer.getInfinityStepsParameter(),
                             sequencer.getInfinityActiveParameter(), sequencer.getStereoSequencerActiveParameter(),
                             sequencer.getLinkSequencersActiveParameter(), sequencer.getLockStepsActiveParameter(),
                             sequencer.getBaypassParameter(), sequencer.getFilterFrequencyParameter(),
                             sequencer.getFilterResonanceParameter(), sequencer.getFilterActiveParameter(),
                             sequencer.getFilterTypeParameter() })
        addParameter (parameter);
}

KXProcessor::~KXProcessor() = default;

const juce::String KXProcessor::getName() const { return JucePlugin_Name; }
bool KXProcessor::acceptsMidi() const { return true; }
bool KXProcessor::producesMidi() const { return false; }
bool KXProcessor::isMidiEffect() const { return false; }
double KXProcessor::getTailLengthSeconds() const { return 0.0; }

int KXProcessor::getNumPrograms() { return 1; }
int KXProcessor::getCurrentProgram() { return 0; }
void KXProcessor::setCurrentProgram (int) {}
const juce::String KXProcessor::getProgramName (int) { return {}; }
void KXProcessor::changeProgramName (int, const juce::String&) {}

bool KXProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

void KXProcessor::prepareToPlay (double, int) {}
void KXProcessor::releaseResources() {}

void KXProcessor::processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) {}

bool KXProcessor::hasEditor() const { return true; }

juce::AudioProcessorEditor* KXProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void KXProcessor::getStateInformation (juce::MemoryBlock&) {}
void KXProcessor::setStateInformation (const void*, int) {}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KXProcessor();
}
