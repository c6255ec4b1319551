/*
 * Checks the editor's header panel and its transport strip: the bounds of each piece at several
 * sizes, their IDs, tooltips, images and slider settings, the tempo slider's snapping, and how the
 * buttons, the space key and tempo drags drive the manager and its playhead. Fixture tests build
 * an instance, a header over its manager, then a shown window and a desktop mouse. Teardown
 * releases them in reverse order and pumps messages. Several tests post playhead changes from a
 * separate std::thread, join it and then pump messages, because those changes reach the components
 * on the message thread. The last test paints the header with the window's look and compares pixel
 * colours inside chosen areas.
 */
#include <thread>

#include <gtest/gtest.h>

#include "editor/KXEditorTestSupport.h"
#include "editor/KXHeaderPanel.h"
#include "editor/KXSystemKeys.h"
#include "foundation/KXImages.h"
#include "foundation/KXParametersIDs.h"
#include "gui_kit/KXDefaultLAF.h"
#include "gui_kit/KXToolTips.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXSnapshots.h"
#include "support/KXTestAudioPath.h"
#include "support/KXTestInstance.h"

namespace
{
using KXTest::CodedSignal;

/** A header in a shown window of the editor's header size (a 1067 by 800 window), driven by
    the desktop's mouse. */
struct HeaderPanelTest : ::testing::Test
{
    void SetUp() override
    {
        KX_SKIP_WITHOUT_DISPLAY();
        // The header already exists from its member initialiser; the window only comes after the
        // display check, so a skipped test leaves window and mouse null, and resetting them later
        // does nothing. The 1035 by 60 size is the first layout row checked below.
        window = std::make_unique<KXTest::PanelWindow> (*header, juce::Rectangle<int>{40, 40, 1035, 60});
        mouse = std::make_unique<KXTest::DesktopMouse> (*window);
    }

    ~HeaderPanelTest() override
    {
        // The mouse refers to the window and the window shows the header, so they go in that
        // order; pumping afterwards handles queued messages while the instance, destroyed after
        // this body, still exists.
        mouse.reset();
        window.reset();
        header.reset();
        KXTest::pumpMessages();
    }

    KXTransportComponent& transport() { return *header->transport; }
    KXPlayhead& playhead() { return manager.playhead; }

    /** Drags the tempo display upwards by the given pixels, in small moves. */
    void dragTempoUp (int pixels)
    {
        mouse->moveTo (*transport().tempoSlider);
        mouse->press();

        // One 10-pixel move per step, rounded up: 300 pixels give 30 moves, and 25 would give 3
        // moves, or 30 pixels.
        for (int moved = 0; moved < pixels; moved += 10)
            mouse->moveBy ({0.0f, -10.0f});

        mouse->release();
    }

    // Declaration order matters: instance is built first, manager binds to its manager, and only
    // then can header be built from it.
    KXTest::Instance instance;
    KXManager& manager = instance.manager;
    std::unique_ptr<KXHeaderPanel> header = std::make_unique<KXHeaderPanel> (manager);
    std::unique_ptr<KXTest::PanelWindow> window;
    std::unique_ptr<KXTest::DesktopMouse> mouse;
};

// Expected bounds of every header piece for one header size.
struct HeaderLayout
{
    int width, height;
    juce::Rectangle<int> logo, transport, presets, undo, redo, settings, info;
};
} // namespace

TEST (KXHeaderPanelLayout, PiecesAreFractionsTakenFromTheRight)
{
    KXTest::Instance instance;
    KXHeaderPanel header (instance.manager);

    // At 1035 wide the info button ends at 1025 and settings ends at 983, where info begins; undo
    // ends at 793, where redo begins. The zero-size row expects every piece to collapse to an
    // empty rectangle.
    const HeaderLayout layouts[] = {
        {1035,
         60,
         {0, 0, 161, 60},
         {276, 0, 140, 60},
         {422, 0, 323, 60},
         {758, 0, 35, 60},
         {793, 0, 35, 60},
         {941, 0, 42, 60},
         {983, 0, 42, 60}},
        {100,
         8,
         {0, 0, 16, 8},
         {28, 0, 13, 8},
         {42, 0, 31, 8},
         {74, 0, 3, 8},
         {77, 0, 3, 8},
         {91, 0, 4, 8},
         {95, 0, 4, 8}},
        {0, 0, {}, {}, {}, {}, {}, {}, {}},
    };

    // Each failure message carries the width, so it names the row that failed.
    for (const auto& layout : layouts)
    {
        header.setSize (layout.width, layout.height);
        EXPECT_EQ (header.logoButton->getBounds(), layout.logo) << layout.width;
        EXPECT_EQ (header.transport->getBounds(), layout.transport) << layout.width;
        EXPECT_EQ (header.presetController->getBounds(), layout.presets) << layout.width;
        EXPECT_EQ (header.undoButton->getBounds(), layout.undo) << layout.width;
        EXPECT_EQ (header.redoButton->getBounds(), layout.redo) << layout.width;
        EXPECT_EQ (header.settingsButton->getBounds(), layout.settings) << layout.width;
        EXPECT_EQ (header.infoButton->getBounds(), layout.info) << layout.width;
    }

    // The transport: play at the left, SYNC at the right, the tempo between them.
    auto& transport = *header.transport;
    // 140 by 60 is the transport's size in the 1035-wide header; its three pieces fill it exactly,
    // 43 + 59 + 38 = 140.
    transport.setSize (140, 60);
    EXPECT_EQ (transport.playButton->getBounds(), juce::Rectangle<int> (0, 0, 43, 60));
    EXPECT_EQ (transport.tempoSlider->getBounds(), juce::Rectangle<int> (43, 0, 59, 60));
    EXPECT_EQ (transport.syncButton->getBounds(), juce::Rectangle<int> (102, 0, 38, 60));
}

TEST (KXHeaderPanelLayout, ControlsCarryTheirIdsTooltipsAndImages)
{
    KXTest::Instance instance;
    KXHeaderPanel header (instance.manager);
    auto& transport = *header.transport;

    struct Control
    {
        juce::Component* component;
        juce::String id;
    };

    // Each control is paired with its parameter ID; the loop checks the component ID and that the
    // tooltip equals the tooltip table's text for that ID.
    const Control controls[] = {
        {header.settingsButton.get(), KXParametersIDs::settings},
        {header.infoButton.get(), KXParametersIDs::info},
        {header.undoButton.get(), KXParametersIDs::undo},
        {header.redoButton.get(), KXParametersIDs::redo},
        {header.logoButton.get(), KXParametersIDs::logo},
        {transport.syncButton.get(), KXParametersIDs::transportSync},
        {transport.playButton.get(), KXParametersIDs::transportPlay},
        {transport.tempoSlider.get(), KXParametersIDs::transportTempo},
    };

    for (const auto& control : controls)
    {
        EXPECT_EQ (control.component->getComponentID(), control.id);
        auto* tooltip = dynamic_cast<juce::SettableTooltipClient*> (control.component);
        // ASSERT ends this test before a null tooltip client would be dereferenced.
        ASSERT_NE (tooltip, nullptr) << control.id;
        EXPECT_EQ (tooltip->getTooltip(), KXToolTips::textFor (control.id)) << control.id;
    }

    EXPECT_EQ (transport.tempoSlider->getTooltip(),
               "Displays the DAW's tempo if sync is on; can be set manually if sync is off.");
    EXPECT_TRUE (header.logoButton->getTooltip().isEmpty()) << "the table has no text for the logo";

    EXPECT_TRUE (header.settingsButton->getClickingTogglesState());
    EXPECT_TRUE (header.infoButton->getClickingTogglesState());
    EXPECT_FALSE (header.undoButton->getClickingTogglesState());
    EXPECT_FALSE (header.redoButton->getClickingTogglesState());
    EXPECT_FALSE (header.logoButton->getClickingTogglesState());
    EXPECT_EQ (header.settingsButton->imageMarginPercent, 37);
    EXPECT_EQ (header.undoButton->imageMarginPercent, 41);
    EXPECT_EQ (header.logoButton->imageMarginPercent, -48);
    EXPECT_EQ (transport.playButton->imageMarginPercent, 31);

    // Toggles show their second image while on; push buttons while pressed.
    for (auto* toggle : {header.settingsButton.get(), header.infoButton.get(), transport.playButton.get()})
    {
        // The image shown while off is also the pressed image, so pressing a toggle shows no
        // separate down state.
        auto* off = toggle->getNormalImage();
        ASSERT_NE (off, nullptr);
        EXPECT_EQ (toggle->getDownImage(), off) << "no image of its own while pressed";
        toggle->setToggleState (true, juce::dontSendNotification);
        EXPECT_NE (toggle->getNormalImage(), off);
        EXPECT_NE (toggle->getNormalImage(), nullptr);
        // Notifications stay off both ways, so no listener acts on the manager or playhead, and
        // every toggle is left off as it was found.
        toggle->setToggleState (false, juce::dontSendNotification);
    }

    for (auto* push : {header.undoButton.get(), header.redoButton.get()})
    {
        // Push buttons have their own pressed image but reuse the normal image when hovered.
        ASSERT_NE (push->getNormalImage(), nullptr);
        EXPECT_NE (push->getDownImage(), push->getNormalImage());
        EXPECT_EQ (push->getOverImage(), push->getNormalImage()) << "no hover image";
    }

    // The tempo display: the full range with hundredths, bar style, relative drags.
    EXPECT_EQ (transport.tempoSlider->getMinimum(), 1.0);
    // The range spans 998 tempo steps over 3000 pixels of drag, so 300 pixels move it by 998 * 300
    // / 3000 = 99.8; the drag test below relies on this.
    EXPECT_EQ (transport.tempoSlider->getMaximum(), 999.0);
    EXPECT_EQ (transport.tempoSlider->getInterval(), 0.01);
    EXPECT_EQ (transport.tempoSlider->getSliderStyle(), juce::Slider::LinearBarVertical);
    EXPECT_FALSE (transport.tempoSlider->getSliderSnapsToMousePosition());
    EXPECT_EQ (transport.tempoSlider->getMouseDragSensitivity(), 3000);
    EXPECT_EQ (transport.tempoLAF.fontPercent, 19.0f);
    EXPECT_EQ (transport.tempoLAF.editInsetPercent, 30.0f);
    EXPECT_EQ (transport.syncButton->getButtonText(), "SYNC");
    EXPECT_TRUE (transport.syncButton->isEnabled()) << "a plug-in can follow its host";
}

TEST (KXHeaderPanelTransport, DragsSnapToWholeTemposAndSetValuesKeepTheirFraction)
{
    // Built without a manager, so snapValue is checked on its own for each drag mode.
    KXTransportComponent::KXTransportSlider slider;
    // Pairs of attempted and expected values: halves go to the even neighbour, 120.5 to 120 and
    // 121.5 to 122, and 998.7 goes up to 999.
    const std::pair<double, double> drags[] = {{120.4, 120.0}, {120.5, 120.0}, {121.5, 122.0}, {998.7, 999.0}};

    for (const auto& [attempted, snapped] : drags)
    {
        EXPECT_EQ (slider.snapValue (attempted, juce::Slider::absoluteDrag), snapped) << attempted;
        EXPECT_EQ (slider.snapValue (attempted, juce::Slider::velocityDrag), snapped) << attempted;
        // Outside a drag the value comes back unchanged, which lets a tempo of 140.5 set from the
        // playhead keep its fraction.
        EXPECT_EQ (slider.snapValue (attempted, juce::Slider::notDragging), attempted) << attempted;
    }
}

TEST (KXHeaderPanelTransport, MirrorsThePlayheadOfTheMomentWhenBuilt)
{
    KXTest::Instance instance;
    auto& playhead = instance.manager.playhead;
    // The state is set before the component exists, so the constructor has to read it directly; no
    // notification can bring it.
    playhead.setSyncToHost (false, false);
    playhead.setPlaying (true, false);
    playhead.setTempo (87.25, false);

    // A window opened while the transport runs shows "stop".
    KXTransportComponent transport (instance.manager);
    EXPECT_TRUE (transport.playButton->getToggleState());
    EXPECT_FALSE (transport.syncButton->getToggleState());
    EXPECT_EQ (transport.tempoSlider->getValue(), 87.25);
    // The space shortcut is registered because sync is off.
    EXPECT_TRUE (transport.playButton->isRegisteredForShortcut (KXTransportComponent::playShortcut));

    // Changes of the audio thread (host transport, MIDI) arrive later, on the message thread.
    std::thread audio (
        [&playhead]
        {
            playhead.setPlaying (false, true);
            playhead.setTempo (140.5, true);
            playhead.setSyncToHost (true, true);
        });
    // Joining ensures that all three changes were made before the pump delivers what they posted.
    audio.join();
    KXTest::pumpMessages();

    EXPECT_FALSE (transport.playButton->getToggleState());
    EXPECT_EQ (transport.tempoSlider->getValue(), 140.5) << "a tempo set from outside keeps its fraction";
    EXPECT_TRUE (transport.syncButton->getToggleState());
    // Turning sync on took the shortcut away again.
    EXPECT_FALSE (transport.playButton->isRegisteredForShortcut (KXTransportComponent::playShortcut));
}

TEST_F (HeaderPanelTest, SettingsAndInfoTogglesFollowTheExtraPanel)
{
    // Settings and info are exclusive views of manager.extraPanel; each toggle reflects that
    // value, not its own clicks.
    mouse->click (*header->settingsButton);
    EXPECT_EQ (manager.extraPanel, KXExtraPanel::settings);
    EXPECT_TRUE (header->settingsButton->getToggleState());

    // Opening the info panel switches the settings toggle off, through the manager.
    mouse->click (*header->infoButton);
    EXPECT_EQ (manager.extraPanel, KXExtraPanel::info);
    EXPECT_TRUE (header->infoButton->getToggleState());
    EXPECT_FALSE (header->settingsButton->getToggleState());

    mouse->click (*header->settingsButton);
    EXPECT_EQ (manager.extraPanel, KXExtraPanel::settings);
    EXPECT_FALSE (header->infoButton->getToggleState());

    // Clicking the active toggle again closes the extra panel.
    mouse->click (*header->settingsButton);
    EXPECT_EQ (manager.extraPanel, KXExtraPanel::none);
    EXPECT_FALSE (header->settingsButton->getToggleState());

    // Changes from elsewhere (the library, a restored window) are mirrored.
    manager.setExtraPanel (KXExtraPanel::info);
    EXPECT_TRUE (header->infoButton->getToggleState());
    // Showing the library switches both toggles off, even though extraPanel is not checked here.
    manager.setShowLibrary (true, false);
    EXPECT_FALSE (header->infoButton->getToggleState());
    EXPECT_FALSE (header->settingsButton->getToggleState());
}

TEST_F (HeaderPanelTest, TheLogoOpensAndClosesTheInfoPanel)
{
    mouse->click (*header->logoButton);
    // Messages are pumped before checking, so the checks also hold if the logo's effect is
    // delivered later.
    KXTest::pumpMessages();
    EXPECT_EQ (manager.extraPanel, KXExtraPanel::info);
    EXPECT_TRUE (header->infoButton->getToggleState());
    // The logo acts on the info panel but never stays on itself.
    EXPECT_FALSE (header->logoButton->getToggleState());

    mouse->click (*header->logoButton);
    KXTest::pumpMessages();
    EXPECT_EQ (manager.extraPanel, KXExtraPanel::none);
    EXPECT_FALSE (header->infoButton->getToggleState());

    // From the settings panel the logo goes to the info panel.
    manager.setExtraPanel (KXExtraPanel::settings);
    mouse->click (*header->logoButton);
    KXTest::pumpMessages();
    EXPECT_EQ (manager.extraPanel, KXExtraPanel::info);
    EXPECT_FALSE (header->settingsButton->getToggleState());
}

TEST_F (HeaderPanelTest, UndoAndRedoStepThroughTheHistoryAndNeverStayOn)
{
    auto& sequencer = *manager.sequencer;

    // Each value is set inside its own action, so the history holds two steps: 1.0 to 0.25, then
    // 0.25 to 0.5.
    for (const double wet : {0.25, 0.5})
    {
        manager.actionManager.startAction();
        sequencer.setDryWet (wet, false);
        manager.actionManager.finishAction();
    }

    mouse->click (*header->undoButton);
    EXPECT_EQ (sequencer.dryWet.get(), 0.25);
    mouse->click (*header->undoButton);
    EXPECT_EQ (sequencer.dryWet.get(), 1.0);
    mouse->click (*header->redoButton);
    EXPECT_EQ (sequencer.dryWet.get(), 0.25);
    mouse->click (*header->redoButton);
    EXPECT_EQ (sequencer.dryWet.get(), 0.5);

    // The history buttons never latch and never open an extra panel.
    EXPECT_FALSE (header->undoButton->getToggleState());
    EXPECT_FALSE (header->redoButton->getToggleState());
    EXPECT_EQ (manager.extraPanel, KXExtraPanel::none);
}

TEST_F (HeaderPanelTest, SyncAndPlayDriveThePlayhead)
{
    auto& sync = *transport().syncButton;
    auto& play = *transport().playButton;
    // A new instance starts synchronised to the host.
    ASSERT_TRUE (playhead().isSyncToHost());
    EXPECT_TRUE (sync.getToggleState());

    mouse->click (sync);
    EXPECT_FALSE (playhead().isSyncToHost());
    EXPECT_FALSE (sync.getToggleState());

    mouse->click (play);
    EXPECT_TRUE (playhead().isPlaying());
    EXPECT_TRUE (play.getToggleState());

    mouse->click (play);
    EXPECT_FALSE (playhead().isPlaying());
    EXPECT_FALSE (play.getToggleState());

    mouse->click (sync);
    EXPECT_TRUE (playhead().isSyncToHost());
    EXPECT_TRUE (sync.getToggleState());
}

TEST_F (HeaderPanelTest, SpaceTogglesPlayOnlyWhileNotSynchronised)
{
    auto& sync = *transport().syncButton;
    auto& play = *transport().playButton;
    auto& tempo = *transport().tempoSlider;
    const auto& space = KXTransportComponent::playShortcut;
    // The shortcut is the plain space key, code 32, without modifiers.
    EXPECT_EQ (space, juce::KeyPress (32));

    // Reports whether the component itself takes clicks, and checks on every call that its
    // children never do.
    const auto takesClicks = [] (juce::Component& c)
    {
        bool self = false, children = false;
        c.getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (children);
        return self;
    };

    EXPECT_FALSE (play.isRegisteredForShortcut (space));
    // While synchronised the tempo display takes no clicks, which is how drags on it are ignored.
    EXPECT_FALSE (takesClicks (tempo));

    // On, off, on, off: the key is registered once each time, so the framework's refusal of a
    // second registration is never reached.
    for (int round = 0; round < 2; ++round)
    {
        mouse->click (sync);
        EXPECT_TRUE (play.isRegisteredForShortcut (space));
        EXPECT_TRUE (takesClicks (tempo));

        mouse->click (sync);
        EXPECT_FALSE (play.isRegisteredForShortcut (space));
        EXPECT_FALSE (takesClicks (tempo));
    }

    // Two notifications posted from the audio thread both read "not synchronised" at delivery.
    std::thread audio (
        [this]
        {
            playhead().setSyncToHost (false, true);
            playhead().setSyncToHost (true, true);
            playhead().setSyncToHost (false, true);
        });
    audio.join();
    // This direct call on the message thread registers the shortcut before the queued
    // notifications arrive; at delivery they find it registered already and must leave it that
    // way.
    transport().syncToHostChanged (false);
    KXTest::pumpMessages();
    EXPECT_TRUE (play.isRegisteredForShortcut (space));
    EXPECT_TRUE (takesClicks (tempo));
}

TEST_F (HeaderPanelTest, ATempoDragGivesWholeTemposInOneUndoStep)
{
    auto& sequencer = *manager.sequencer;
    // Set before any drag, with a fraction, to show that only the dragged value is rounded.
    playhead().setTempo (120.5, false);
    EXPECT_EQ (transport().tempoSlider->getValue(), 120.5);

    // While synchronised the display ignores drags: the tempo is the host's.
    dragTempoUp (300);
    EXPECT_EQ (playhead().getTempo(), 120.5);

    // Sync off makes the tempo display take clicks; the action that follows puts one known step in
    // the history before the drag.
    mouse->click (*transport().syncButton);
    manager.actionManager.startAction();
    sequencer.setDryWet (0.25, false);
    manager.actionManager.finishAction();

    // 300 pixels of the 3000 that span the range move the tempo by about a tenth of it.
    dragTempoUp (300);
    const auto dragged = playhead().getTempo();
    // About 120.5 + 99.8 = 220.3, rounded to a whole tempo such as 220.
    EXPECT_EQ (dragged, std::round (dragged)) << dragged;
    EXPECT_NEAR (dragged, 120.5 + 99.8, 1.0);
    EXPECT_EQ (transport().tempoSlider->getValue(), dragged);

    // The drag was one step: the first undo restores the state of the drag's start (the tempo is
    // not part of the history), the second the wet amount before it.
    manager.actionManager.undo();
    EXPECT_EQ (sequencer.dryWet.get(), 0.25);
    EXPECT_EQ (playhead().getTempo(), dragged);
    manager.actionManager.undo();
    EXPECT_EQ (sequencer.dryWet.get(), 1.0);
}

TEST_F (HeaderPanelTest, PlayStartsTheOwnTransportAndStopGivesTheInputBack)
{
    auto& processor = instance.processor;
    auto& sequencer = *manager.sequencer;
    constexpr double rate = 44100.0;
    // A 44100 Hz rate with 512-sample blocks, the same block size run() feeds below.
    processor.prepareToPlay (rate, 512);

    // Every step of both sides gets the same KXStep value, so the whole pattern is uniform.
    for (std::uint8_t side = 0; side < 2; ++side)
        for (std::uint8_t step = 0; step < KXSequencer::maxSteps; ++step)
            sequencer.setStep (side, step, KXStep{false, false, 4}, false);

    // Kept across calls to run(), so the coded indices continue from one run to the next and the
    // position each output sample should carry is fed + n.
    std::int64_t fed = 0;
    struct Counts
    {
        int changed = 0, replayed = 0;
    };

    // Feeds the coded signal through the processor as the host would; counts the output samples
    // that differ from the input, and those that repeat an earlier input sample.
    const auto run = [&] (double seconds)
    {
        Counts counts;
        // Whole blocks are fed until the total is reached, rounding up: run (0.5) is 22050
        // samples, or 44 blocks of 512 (22528 samples).
        const auto total = static_cast<std::int64_t> (seconds * rate);

        for (std::int64_t done = 0; done < total; done += 512)
        {
            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            CodedSignal::fill (buffer, fed);
            {
                // The callback lock is held around processBlock as a host would hold it.
                const juce::ScopedLock sl (processor.getCallbackLock());
                processor.processBlock (buffer, midi);
            }

            for (int n = 0; n < 512; ++n)
            {
                // The channel-0 output sample is decoded into the input index it carries; it
                // counts as changed unless it is this very position, and as replayed only for a
                // valid earlier index, so a negative index counts only as changed.
                const auto index = CodedSignal::indexOf (0, buffer.getSample (0, n));
                counts.changed += index != fed + n ? 1 : 0;
                counts.replayed += index >= 0 && index < fed + n ? 1 : 0;
            }

            fed += 512;
        }

        return counts;
    };

    EXPECT_EQ (run (0.5).changed, 0) << "stopped, the input passes";

    // Sync is turned off before play is clicked.
    mouse->click (*transport().syncButton);
    mouse->click (*transport().playButton);
    ASSERT_TRUE (playhead().isPlaying());
    const auto playing = run (2.0);
    // More than one second's worth of replayed samples in two seconds of playing.
    EXPECT_GT (playing.replayed, rate) << "every step replays its slice four times";

    mouse->click (*transport().playButton);
    ASSERT_FALSE (playhead().isPlaying());
    run (0.1); // the renderer's stop ramp
    EXPECT_EQ (run (1.0).changed, 0) << "stopped again, the input passes";
}

namespace
{
/** A window of the display server's own, so that key strokes come from the server. */
class SystemWindow : public juce::Component, public juce::KeyListener
{
public:
    // The window has a native peer from addToDesktop, so strokes sent by the display server arrive
    // as real key events; the key listener records those that reach the window itself.
    explicit SystemWindow (juce::Component& contentToShow) : content (contentToShow)
    {
        addAndMakeVisible (content);
        setBounds (40, 40, 280, 120);
        setVisible (true);
        addToDesktop (0);
        addKeyListener (this);
    }

    ~SystemWindow() override
    {
        removeKeyListener (this);
        // The content is only borrowed, so it is detached here before the window goes.
        removeChildComponent (&content);
    }

    void resized() override { content.setBounds (getLocalBounds()); }

    bool keyPressed (const juce::KeyPress& key, juce::Component*) override
    {
        keysReachingTheWindow.add (key);
        // Returning false leaves the key unhandled, so recording a key does not change its fate.
        return false;
    }

    /** Keys the window saw typed that no shortcut took. */
    juce::Array<juce::KeyPress> keysReachingTheWindow;

private:
    juce::Component& content;
};

constexpr unsigned long spaceKeySymbol = 0x20;
} // namespace

TEST (KXHeaderPanelKeys, TheSpaceBarOfTheKeyboardTogglesPlayOnlyWhileNotSynchronised)
{
    KX_SKIP_WITHOUT_DISPLAY();

    KXTest::Instance instance;
    auto& playhead = instance.manager.playhead;
    KXTransportComponent transport (instance.manager);
    SystemWindow window (transport);
    // getPeer is non-null because the constructor put the window on the desktop.
    auto* nativeWindow = window.getPeer()->getNativeHandle();

    // Synchronised: the key is not taken, and play stays as the host has it.
    ASSERT_TRUE (KXTest::sendSystemKeyStroke (nativeWindow, spaceKeySymbol));
    // The stroke is delivered asynchronously, so messages are pumped until the window has seen it.
    ASSERT_TRUE (KXTest::pumpUntil ([&] { return window.keysReachingTheWindow.size() == 1; }));
    EXPECT_EQ (window.keysReachingTheWindow[0], juce::KeyPress (juce::KeyPress::spaceKey));
    EXPECT_FALSE (playhead.isPlaying());

    // Not synchronised (after sync was switched on and off once more): each stroke toggles play
    // exactly once, and the key goes no further.
    playhead.setSyncToHost (false, false);
    playhead.setSyncToHost (true, false);
    playhead.setSyncToHost (false, false);

    // The expected play state after each of three strokes, starting from stopped.
    for (const bool playing : {true, false, true})
    {
        ASSERT_TRUE (KXTest::sendSystemKeyStroke (nativeWindow, spaceKeySymbol));
        ASSERT_TRUE (KXTest::pumpUntil ([&] { return playhead.isPlaying() == playing; }));
        EXPECT_EQ (transport.playButton->getToggleState(), playing);
    }

    // Still only the first, synchronised stroke: none of the three later ones got past the play
    // shortcut.
    EXPECT_EQ (window.keysReachingTheWindow.size(), 1);
}

TEST (KXHeaderPanelLook, TheSyncBoxIsLitWhileOnAndTheStripsLieOnTheirBars)
{
    KXTest::Instance instance;
    auto& playhead = instance.manager.playhead;
    KXDefaultLAF windowLook; // inherited from the window, as in the editor
    KXHeaderPanel header (instance.manager);
    header.setLookAndFeel (&windowLook);
    header.setSize (2070, 120);
    auto& transport = *header.transport;
    const auto sync = transport.syncButton->getBounds();

    // Sync bounds are relative to the transport, so the transport's position is added to get the
    // box in header coordinates; returns counts of active and inactive colour pixels in that box.
    const auto litAndUnlit = [&]
    {
        const auto image = KXTest::paintOnBackdrop (header);
        const auto box = sync + transport.getPosition();
        return std::make_pair (
            KXTest::countPixels (image, box, [] (juce::Colour c) { return c == KXColours::buttonActive; }),
            KXTest::countPixels (image, box, [] (juce::Colour c) { return c == KXColours::buttonInactive; }));
    };

    // Synchronised by default, so the box is lit and shows no inactive colour.
    const auto [litOn, unlitOn] = litAndUnlit();
    EXPECT_GT (litOn, 1000);
    EXPECT_EQ (unlitOn, 0);

    playhead.setSyncToHost (false, false);
    playhead.setPlaying (true, false);
    instance.manager.setExtraPanel (KXExtraPanel::settings);
    const auto [litOff, unlitOff] = litAndUnlit();
    EXPECT_EQ (litOff, 0);
    // Turning sync off recolours the same pixels: the unlit count equals the lit count from
    // before.
    EXPECT_EQ (unlitOff, litOn);

    // The transport's bar and the preset strip are drawn in the inactive slider colour, inset
    // from the top and bottom; nothing of them shows above or below.
    const auto image = KXTest::paintOnBackdrop (header);
    KXTest::keepSnapshot (image, "header-playing-settings");
    const auto bar = [] (juce::Colour c) { return c == KXColours::sliderInactive; };

    // At 120 high the bar must show in the middle band, rows 40 to 80, but not in rows 0 to 30 or
    // from 90 down.
    for (auto* strip :
         {static_cast<juce::Component*> (&transport), static_cast<juce::Component*> (header.presetController.get())})
    {
        const auto area = strip->getBounds();
        EXPECT_GT (KXTest::countPixels (image, area.withTrimmedTop (40).withTrimmedBottom (40), bar), 0);
        EXPECT_EQ (KXTest::countPixels (image, area.withHeight (30), bar), 0);
        EXPECT_EQ (KXTest::countPixels (image, area.withTrimmedTop (90), bar), 0);
    }

    // The look is detached before the header and the look are destroyed.
    header.setLookAndFeel (nullptr);
}
