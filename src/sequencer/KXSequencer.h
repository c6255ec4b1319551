#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "foundation/KXChangeLock.h"
#include "foundation/KXGlobal.h"
#include "foundation/KXListenerList.h"
#include "foundation/KXRelaxed.h"
#include "sequencer/KXExposedParameterBinding.h"
#include "sequencer/KXFilterType.h"
#include "sequencer/KXHostValueReporter.h"
#include "sequencer/KXMotion.h"
#include "sequencer/KXNoteLength.h"
#include "sequencer/KXRandomType.h"
#include "sequencer/KXStep.h"

class KXExposedParameter;
class KXFilter;
class KXPlayhead;
class KXRenderer;

/** The model of one instance's step sequencer: the two step sequences the audio path plays, the
    settings that shape their playback and generation, the base copies the complexity control
    rebuilds them from, and the audio-path objects it owns.

    Every operation that changes the model takes `lock` (recursive) for its whole run, notifies
    the listeners on the message thread and, unless the host made the change, reports it to the
    host parameter. Only the message thread waits for the lock: a change from any other thread
    (the audio thread's MIDI, infinity cycles and host automation) made while another thread
    holds it is kept and runs, in order, as soon as it comes free (KXChangeLock). Everything the audio thread, the
   window's timers or the host's parameter threads read without the lock is a relaxed atomic (the steps through
   getStep), so a reader sees each value whole; a sequence may be seen half way through an edit.
*/
class KXSequencer
{
public:
    static constexpr int maxSteps = 64;
    static constexpr int numTriggerNotes = 15;
    static constexpr int numHostParameters = 17;

    using StepRange = juce::Range<unsigned char>;
    using Sequence = std::array<KXStep, maxSteps>;

    /** Follows the sequencer; always called on the message thread. Arguments that name a setting
        carry the value current when the listener is called. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void sequencesWereUpdated() {}
        virtual void numOfRepeatsForStepChanged (std::uint8_t /*side*/, std::uint8_t /*step*/) {}
        virtual void lockForStepChanged (std::uint8_t /*side*/, std::uint8_t /*step*/) {}
        virtual void numOfStepsIndexChanged (std::uint8_t /*index*/, bool) {}
        virtual void sequenceRangeChanged (StepRange) {}
        virtual void dryWetChanged (double) {}
        virtual void slicedDurationChanged (double) {}
        virtual void fadesBetweenSlicesChanged (double) {}
        virtual void quantizationChanged (KXNoteLength) {}
        virtual void motionChanged (KXMotion) {}
        virtual void infinityStepsChanged (std::uint8_t) {}
        virtual void infinityActiveChanged (bool) {}
        virtual void stereoSequencerActiveChanged (bool) {}
        virtual void linkSequencersActiveChanged (bool) {}
        virtual void lockStepsActiveChanged (bool) {}
        virtual void complexityChanged (double) {}
        virtual void randomRangeChanged (std::uint8_t /*side*/, StepRange, bool /*startMoved*/) {}
        virtual void randomTypeChanged (KXRandomType) {}
        virtual void baypassChanged (bool) {}
        virtual void momentaryDensityChanged (int /*pad*/, bool /*pressed*/) {}
        virtual void triggerRootNoteChanged (int) {}
        virtual void filterFrequencyChanged (float) {}
        virtual void filterResonanceChanged (float) {}
        virtual void filterTypeChanged (KXFilterType) {}
        virtual void filterActiveChanged (bool) {}
    };

    /** The playhead is handed on to the renderer; settings changed by anything but the host are
        reported to hostValues (none: not reported). */
    KXSequencer (KXHostValueReporter* hostValues, KXPlayhead* instancePlayhead);
    ~KXSequencer();

    //==============================================================================
    // Settings (each ignores an unchanged value)
    void setDryWet (double value, bool fromHost);
    void setSlicedDuration (double value, bool fromHost);
    void setFadesBetweenSlices (double value, bool fromHost);
    void setQuantization (KXNoteLength value, bool fromHost);
    void setMotion (KXMotion value, bool fromHost);
    void setInfinitySteps (std::uint8_t value, bool fromHost);
    void setInfinityActive (bool value, bool fromHost);
    void setStereoSequencerActive (bool value, bool fromHost);
    void setLinkSequencersActive (bool value, bool fromHost);
    void setLockStepsActive (bool value, bool fromHost);
    void setBypassActive (bool value, bool fromHost);
    void setRandomType (KXRandomType value);
    void setFilterFrequency (float hertz, bool fromHost);
    void setFilterResonance (float value, bool fromHost);
    void setFilterType (KXFilterType value, bool fromHost);
    void setFilterActive (bool value, bool fromHost);

    //==============================================================================
    // Step sequences. Side 0 is the left sequence, any other value the right one.

    /** Length index 0 to 5 into KXGlobal::numOfSteps; keeps the played range inside the new
        length, ending at its last step. */
    void setNumOfStepsIndex (std::uint8_t index, bool fromHost);
    void setSequenceRange (StepRange range);
    void setStep (std::uint8_t side, std::uint8_t index, KXStep step, bool notify);
    void setNumOfRepeatsForStep (std::uint8_t side, std::uint8_t step, std::uint8_t repeats);
    void setLockForStep (std::uint8_t side, std::uint8_t step);
    void resetLockSteps();
    void reset();
    void setMoveSequenceToRight();
    void setMoveSequenceToLeft();

    /** Makes the current sequences the base of the complexity control and draws new fixed-step
        orders. The caller holds the lock. */
    void updateFixedSteps();

    //==============================================================================
    // Generation and complexity
    void generateRandomSequence();
    void setRandomRange (std::uint8_t side, StepRange range, bool startMoved);
    void setComplexity (double value, bool fromHost, bool updateSequence);

    /** Rebuilds both sequences from their base and flattens steps by the complexity. The caller
        holds the lock. */
    void updateSequenceForComplexityChanged();

    //==============================================================================
    // Momentary controls
    void momentaryDensity (int pad, bool pressed);
    void momentaryRemix (bool pressed);
    void setTriggerRootNoteIndex (int index);

    //==============================================================================
    // Host parameters, in the host's order. Each call creates a parameter the caller owns; the
    // sequencer keeps a pointer to report its changes to the host.
    KXExposedParameter* getDryWetParameter();
    KXExposedParameter* getSlicedDurationParameter();
    KXExposedParameter* getFadesBetweenSlicesParameter();
    KXExposedParameter* getComplexityParameter();
    KXExposedParameter* getNumOfStepsIndexParameter();
    KXExposedParameter* getQuantizationParameter();
    KXExposedParameter* getMotionParameter();
    KXExposedParameter* getInfinityStepsParameter();
    KXExposedParameter* getInfinityActiveParameter();
    KXExposedParameter* getStereoSequencerActiveParameter();
    KXExposedParameter* getLinkSequencersActiveParameter();
    KXExposedParameter* getLockStepsActiveParameter();
    KXExposedParameter* getBaypassParameter();
    KXExposedParameter* getFilterFrequencyParameter();
    KXExposedParameter* getFilterResonanceParameter();
    KXExposedParameter* getFilterActiveParameter();
    KXExposedParameter* getFilterTypeParameter();

    //==============================================================================
    // State
    void saveStateToXml (juce::XmlElement* element);
    void loadStateFromXml (const juce::XmlElement* element);

    //==============================================================================
    // Lock-free reads (audio thread, window, host threads)

    /** One step of side 0 (left) or any other side (right); a default step outside 0..63. */
    KXStep getStep (std::uint8_t side, int index) const noexcept;

    /** getStep's repeat count alone, inline: the audio path reads four of them per chunk. */
    std::uint8_t getNumOfRepeats (std::uint8_t side, int index) const noexcept
    {
        if (!juce::isPositiveAndBelow (index, maxSteps))
            return KXStep{}.numOfRepeats;

        return KXRelaxed::load ((side == 0 ? leftSequence : rightSequence)[static_cast<size_t> (index)].numOfRepeats);
    }

    /** Number of steps in the sequence, KXGlobal::numOfSteps at the length index. */
    int getNumOfSteps() const noexcept;

    // Read under the lock: the base of the complexity control and the fixed-step orders.
    KXStep getBaseStep (std::uint8_t side, int index) const;
    std::vector<int> getFixedSteps (std::uint8_t side) const;

    //==============================================================================
    KXRelaxed::Atomic<std::int32_t> infinityCounter{0};
    KXRelaxed::Atomic<bool> momentaryActive{false};
    std::atomic<double> playPosition{-1.0};
    std::atomic<double> currentStep{-1.0};

    KXHostValueReporter* const hostValueReporter;
    KXPlayhead* const playhead;

    KXRelaxed::Atomic<std::uint8_t> numOfStepsIndex{3};
    KXRelaxed::Atomic<StepRange> sequenceRange{StepRange (0, 15)};
    KXRelaxed::Atomic<double> dryWet{1.0};
    KXRelaxed::Atomic<double> slicedDuration{1.0};
    KXRelaxed::Atomic<double> fadesBetweenSlices{0.5};
    KXRelaxed::Atomic<double> complexity{0.4};
    KXRelaxed::Atomic<KXNoteLength> quantization{KXNoteLength::eighth};
    KXRelaxed::Atomic<std::uint8_t> infinitySteps{1};
    KXRelaxed::Atomic<bool> infinityActive{false};
    KXRelaxed::Atomic<KXMotion> motion{KXMotion::forward};
    KXRelaxed::Atomic<bool> lockStepsActive{false};
    KXRelaxed::Atomic<bool> stereoSequencerActive{true};
    KXRelaxed::Atomic<bool> linkSequencersActive{false};
    std::array<KXRelaxed::Atomic<StepRange>, 2> randomRange{StepRange (0, 6), StepRange (0, 6)};
    KXRelaxed::Atomic<KXRandomType> randomType{KXRandomType::random};
    KXRelaxed::Atomic<bool> bypassActive{false};
    KXRelaxed::Atomic<std::int32_t> triggerRootNoteIndex{3};

    /** The MIDI notes that play density pads 0 to 14; rewritten in place, never resized. */
    std::array<KXRelaxed::Atomic<int>, numTriggerNotes> triggerNotes;

    std::unique_ptr<KXRenderer> renderer;
    std::unique_ptr<KXFilter> filter;

    KXRelaxed::Atomic<float> filterFrequency{17000.0f};
    KXRelaxed::Atomic<float> filterResonance{1.0f};
    KXRelaxed::Atomic<KXFilterType> filterType{KXFilterType::lowPass};
    KXRelaxed::Atomic<bool> filterActive{false};

    /** Audio thread only, once prepared. */
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> wetSmoother;
    juce::dsp::DryWetMixer<float> dryWetMixer;

    KXListenerList<Listener> listeners;
    KXChangeLock lock;

private:
    enum HostParameter
    {
        dryWetParameter,
        slicedDurationParameter,
        fadesBetweenSlicesParameter,
        complexityParameter,
        numOfStepsIndexParameter,
        quantizationParameter,
        motionParameter,
        infinityStepsParameter,
        infinityActiveParameter,
        stereoSequencerActiveParameter,
        linkSequencersActiveParameter,
        lockStepsActiveParameter,
        bypassParameter,
        filterFrequencyParameter,
        filterResonanceParameter,
        filterActiveParameter,
        filterTypeParameter,
        noHostParameter
    };

    /** What each change changes, for the lock's slots of latest changes (see KXChangeLock). A
        setting's key is its host parameter's; the random type's is noHostParameter. Edits of
        single steps share a key per kind: only the window and the undo history make them, on
        the message thread, which waits for the lock rather than keeping a change. */
    enum ChangeKey : size_t
    {
        sequenceRangeChange = noHostParameter + 1,
        leftRandomRangeChange,
        rightRandomRangeChange,
        triggerRootNoteChange,
        densityPadChange,
        remixPadChange,
        generationChange,
        resetLockStepsChange,
        resetChange,
        moveRightChange,
        moveLeftChange,
        stepChange,
        repeatsChange,
        stepLockChange,
        numChangeKeys
    };

    static_assert (numChangeKeys <= KXChangeLock::latestCapacity);

    /** Sets field under the lock, or keeps repeat () for when the lock is free (see KXChangeLock). */
    template <typename T, typename Repeat, typename Event, typename SideEffect>
    void changeSetting (Repeat repeat, KXRelaxed::Atomic<T>& field, T value, bool fromHost, HostParameter parameter,
                        Event event, SideEffect sideEffect);

    void pushToHost (HostParameter parameter);
    KXExposedParameter* exposeParameter (HostParameter parameter, const KXExposedParameterBinding& binding);

    Sequence& sequenceFor (std::uint8_t side) noexcept { return side == 0 ? leftSequence : rightSequence; }
    void generateSide (Sequence& sequence, StepRange range);
    void fitSequenceRangeToLength();
    void writeTriggerNotes();
    void takeMomentarySnapshot();
    void restoreMomentarySnapshot();
    void dropMomentarySnapshot();
    void readStepsBlock (const juce::MemoryBlock& block);
    void notifySequencesUpdated();
    void moveSequences (bool toRight, std::uint32_t times);

    /** Tells a listener the whole current state, for the notifications a full queue refused. */
    void announceState (Listener& listener);

    // Written under the lock with relaxed stores, read without it through getStep.
    Sequence leftSequence{};
    Sequence rightSequence{};

    // Under the lock only.
    std::array<Sequence, 4> momentarySnapshot{};
    std::array<Sequence, 2> baseSequence{};
    std::array<std::vector<int>, 2> fixedSteps;
    std::array<std::vector<int>, 2> momentaryFixedSteps;
    bool momentarySnapshotTaken = false;

    std::array<KXExposedParameter*, numHostParameters> exposedParameters{};

    // What the window last heard of the pads and the random ranges, so that it can be told again:
    // the density pad last pressed or let go (a pad let go as -1 - pad), and for each side whether
    // the start of its random range moved last.
    KXRelaxed::Atomic<std::int32_t> densityPadState{-1};
    std::array<KXRelaxed::Atomic<bool>, 2> randomRangeStartMoved{true, true};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXSequencer)
};
