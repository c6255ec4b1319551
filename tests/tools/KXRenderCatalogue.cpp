/*
 * Lists the components the render tools can draw, each with a name, a usual width and height, and
 * a factory that builds it from a KXRenderContext. The context creates one KXProcessor on first
 * use and hands back the same one afterwards. Factories that need particular state set it on that
 * processor's manager before building, so the new component reads it at construction. Those
 * settings stay on the processor, so entries built later from the same context see them. The
 * control panel is wrapped in KXOnBackdrop so that it draws over the window's gradient.
 */
#include "KXRenderCatalogue.h"

#include "KXMenusGallery.h"
#include "KXWidgetGallery.h"
#include "editor/KXBottomPanel.h"
#include "editor/KXControlPanel.h"
#include "editor/KXEditor.h"
#include "editor/KXHeaderPanel.h"
#include "editor/KXInfoPanel.h"
#include "editor/KXLibraryPanel.h"
#include "editor/KXSequencerPanel.h"
#include "editor/KXSettingsPanel.h"
#include "engine/KXProcessor.h"
#include "foundation/KXColours.h"

namespace
{
/** A panel over the part of the window's panel gradient it lies on. */
class KXOnBackdrop : public juce::Component
{
public:
    // Takes ownership of the panel and shows it as its only child.
    explicit KXOnBackdrop (std::unique_ptr<juce::Component> panelToShow) : panel (std::move (panelToShow))
    {
        addAndMakeVisible (*panel);
    }

    void paint (juce::Graphics& g) override
    {
        // A vertical gradient over this component's own height, painted before the child panel.
        g.setGradientFill (juce::ColourGradient::vertical (KXColours::mainPanelTopGradient, 0.0f,
                                                           KXColours::mainPanelBottomGradient,
                                                           static_cast<float> (getHeight())));
        g.fillAll();
    }

    // The panel always fills the whole backdrop.
    void resized() override { panel->setBounds (getLocalBounds()); }

private:
    std::unique_ptr<juce::Component> panel;
};

/** The control panel with the filter on or off; with it on, infinity is on too while the
    transport plays, the third pass shows and the meters stand at different levels. */
std::unique_ptr<juce::Component> makeControlPanel (KXRenderContext& context, bool busy)
{
    // State is set on the shared manager before the panel is built, so the new panel starts from
    // it.
    auto& manager = context.manager();
    auto& sequencer = *manager.sequencer;
    sequencer.setFilterActive (busy, false);
    sequencer.setInfinityActive (busy, false);
    // Busy gives 4 infinity steps, ping-pong motion and counter 2; idle gives 1 step, forward
    // motion and counter 0.
    sequencer.setInfinitySteps (busy ? 4 : 1, false);
    sequencer.setMotion (busy ? KXMotion::pingPong : KXMotion::forward, false);
    sequencer.infinityCounter = busy ? 2 : 0;
    manager.playhead.setPlaying (busy, false);

    auto panel = std::make_unique<KXControlPanel> (manager);
    // Meter levels are written on the built panel: 0.8 left and 0.35 right when busy, 0 otherwise.
    panel->dice->leftLevel = busy ? 0.8f : 0.0f;
    panel->dice->rightLevel = busy ? 0.35f : 0.0f;
    // One timer tick is run by hand, so the infinity display shows the state set above without a
    // running timer.
    panel->infinity->timerCallback();
    return std::make_unique<KXOnBackdrop> (std::move (panel));
}
} // namespace

namespace
{
/** Sequences with every height, a few locks, a played range inside the length, two random
    ranges and a play position, so that the sequencer panel shows all it can. */
void showVariedSequence (KXSequencer& sequencer)
{
    // Fixed heights for each step, one table per sequence.
    constexpr std::uint8_t left[16] = {16, 1, 4, 9, 12, 2, 7, 16, 3, 11, 5, 1, 14, 8, 6, 10};
    constexpr std::uint8_t right[16] = {2, 13, 6, 1, 16, 9, 4, 10, 15, 1, 7, 12, 3, 16, 5, 8};

    for (std::uint8_t i = 0; i < 16; ++i)
    {
        // The second field is true only for left steps 3 and 12 and right step 7, the few locked
        // steps.
        sequencer.setStep (0, i, KXStep{false, i == 3 || i == 12, left[i]}, false);
        sequencer.setStep (1, i, KXStep{false, i == 7, right[i]}, i == 15);
    }

    sequencer.setSequenceRange ({2, 13});
    sequencer.setRandomRange (0, {1, 9}, true);
    sequencer.setRandomRange (1, {4, 12}, true);
    // A fractional step position, between steps 6 and 7.
    sequencer.currentStep = 6.5;
    sequencer.playPosition = 0.42;
}

/** The play line as the strips' timer would show it after its first tick. */
void showPlayLine (KXSequencerPanel& panel)
{
    // Each strip's timer callback is run once by hand instead of waiting for its timer.
    panel.leftSliders->timerCallback();
    panel.rightSliders->timerCallback();
}
} // namespace

KXRenderContext::KXRenderContext() = default;

KXRenderContext::~KXRenderContext() = default;

// Built on the first call; every later call returns the same processor.
KXProcessor& KXRenderContext::processor()
{
    if (instance == nullptr)
        instance = std::make_unique<KXProcessor>();

    return *instance;
}

KXManager& KXRenderContext::manager()
{
    // Creates the processor first if it does not yet exist.
    return processor().manager;
}

namespace
{
/** The bottom panel in one of its two modes, which the instance keeps. */
std::unique_ptr<juce::Component> makeBottomPanel (KXRenderContext& context, bool pads)
{
    // The pads setting stays on the shared manager after this panel is built.
    context.manager().setShowDensityTriggerPads (pads);
    return std::make_unique<KXBottomPanel> (context.manager());
}
} // namespace

// To add a component, add one line: its name, its usual size and how to build it.
const std::vector<KXRenderEntry>& renderCatalogue()
{
    // Built once, on the first call; every call returns the same list.
    static const std::vector<KXRenderEntry> entries{
        {"buttons", 760, 300, [] (KXRenderContext&) { return std::make_unique<KXButtonsGallery>(); }},
        {"switches", 600, 220, [] (KXRenderContext&) { return std::make_unique<KXSwitchesGallery>(); }},
        {"step-bars", 760, 520, [] (KXRenderContext&) { return std::make_unique<KXStepBarsGallery>(); }},
        {"sliders", 760, 420, [] (KXRenderContext&) { return std::make_unique<KXSlidersGallery>(); }},
        {"menus", 900, 360, [] (KXRenderContext&) { return std::make_unique<KXMenusGallery>(); }},
        {"combo-boxes", 760, 420, [] (KXRenderContext&) { return std::make_unique<KXComboBoxesGallery>(); }},
        {"tooltips", 760, 240, [] (KXRenderContext&) { return std::make_unique<KXTooltipsGallery>(); }},
        {"editor", 1067, 800, [] (KXRenderContext& c) { return std::make_unique<KXEditor> (c.processor()); }},
        {"control-panel", 1035, 210, [] (KXRenderContext& c) { return makeControlPanel (c, false); }},
        {"control-panel-busy", 1035, 210, [] (KXRenderContext& c) { return makeControlPanel (c, true); }},
        {"header", 1035, 60, [] (KXRenderContext& c) { return std::make_unique<KXHeaderPanel> (c.manager()); }},
        {"transport", 140, 60,
         [] (KXRenderContext& c) { return std::make_unique<KXTransportComponent> (c.manager()); }},
        {"preset-controller", 323, 60,
         [] (KXRenderContext& c) { return std::make_unique<KXPresetController> (c.manager()); }},
        {"sequencer-panel", 1035, 416,
         [] (KXRenderContext& c)
         {
             // The sequence is set before the panel is built, so the panel shows it from the
             // start.
             showVariedSequence (*c.manager().sequencer);
             auto panel = std::make_unique<KXSequencerPanel> (c.manager());
             showPlayLine (*panel);
             return panel;
         }},
        {"editor-sequence", 1067, 800,
         [] (KXRenderContext& c)
         {
             // The same sequence in the full editor, with the play line shown through the editor's
             // sequencer panel.
             showVariedSequence (*c.manager().sequencer);
             auto editor = std::make_unique<KXEditor> (c.processor());
             showPlayLine (*editor->sequencerPanel);
             return editor;
         }},
        {"info-panel", 1067, 732, [] (KXRenderContext&) { return std::make_unique<KXInfoPanel>(); }},
        {"settings-panel", 1067, 732,
         [] (KXRenderContext& c) { return std::make_unique<KXSettingsPanel> (c.manager()); }},
        {"bottom-panel", 1035, 82, [] (KXRenderContext& c) { return makeBottomPanel (c, false); }},
        {"bottom-panel-pads", 1035, 82, [] (KXRenderContext& c) { return makeBottomPanel (c, true); }},
        {"library-panel", 1067, 732,
         [] (KXRenderContext& c) { return std::make_unique<KXLibraryPanel> (c.manager()); }},
        {"editor-library", 1067, 800,
         [] (KXRenderContext& c)
         {
             // The library is shown before the editor is built, so the editor opens with it
             // visible.
             c.manager().setShowLibrary (true, false);
             return std::make_unique<KXEditor> (c.processor());
         }},
    };
    return entries;
}
