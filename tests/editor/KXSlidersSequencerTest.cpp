#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "editor/KXEditorTestSupport.h"
#include "editor/KXSlidersSequencer.h"
#include "foundation/KXColours.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXTestInstance.h"

namespace
{
constexpr int stripWidth = 640; // 16 steps of 40 pixels
constexpr int stripHeight = 300;

/** The middle of a step of a 16-step strip, at a height from the top. */
juce::Point<float> stepAtHeight (int step, float y)
{
    return {40.0f * static_cast<float> (step) + 20.0f, y};
}

/** Both strips one above the other, the left one on top. */
struct Strips : juce::Component
{
    explicit Strips (KXManager& manager) : left (0, manager), right (1, manager)
    {
        addAndMakeVisible (left);
        addAndMakeVisible (right);
    }

    void resized() override
    {
        left.setBounds (0, 0, stripWidth, stripHeight);
        right.setBounds (0, stripHeight + 20, stripWidth, stripHeight);
    }

    KXSlidersSequencer left;
    KXSlidersSequencer right;
};

/** The value field of a step bar. */
juce::Label* valueField (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

struct SlidersSequencerTest : ::testing::Test
{
    ~SlidersSequencerTest() override { KXTest::pumpMessages(); }

    int repeats (std::uint8_t side, int step) const { return sequencer.getStep (side, step).numOfRepeats; }
    bool locked (std::uint8_t side, int step) const { return sequencer.getStep (side, step).locked; }

    /** Types into whatever has the keyboard focus, then presses Return. */
    static void type (KXTest::HeadlessWindow& window, const juce::String& text)
    {
        for (auto character : text)
            window.getHeadlessPeer()->handleKeyPress (juce::KeyPress (static_cast<int> (character), {}, character));

        window.pressKey (juce::KeyPress::returnKey);
        KXTest::pumpMessages();
    }

    static void clickAt (KXTest::DesktopMouse& mouse, juce::Component& component, juce::Point<float> position)
    {
        mouse.moveTo (component, position);
        mouse.press();
        mouse.release();
    }

    static void doubleClick (KXTest::DesktopMouse& mouse, juce::Component& component, juce::Point<float> position)
    {
        mouse.setEventSpacing (50);
        mouse.moveTo (component, position);
        mouse.press();
        mouse.release();
        mouse.press();
        mouse.release();
        mouse.setEventSpacing (1000);
    }

    KXTest::Instance instance;
    KXManager& manager = instance.manager;
    KXSequencer& sequencer = *manager.sequencer;
};
} // namespace

TEST_F (SlidersSequencerTest, TurnsAHeightIntoARepeatCount)
{
    struct Case
    {
        double y;
        int repeats;
    };

    // 1 + 15 (h - y) / h to the nearest count, a half counting up: at half height 8.5 gives 9.
    const Case cases[] = {{0.0, 16},  {10.0, 16}, {20.0, 15}, {150.0, 9},  {160.0, 8}, {290.0, 2},
                          {291.0, 1}, {299.0, 1}, {300.0, 1}, {-50.0, 16}, {400.0, 1}, {-1e9, 16}};

    for (const auto& c : cases)
        EXPECT_EQ (KXSlidersSequencer::repeatsAt (c.y, stripHeight), c.repeats) << c.y;

    EXPECT_EQ (KXSlidersSequencer::repeatsAt (0.0, 0.0), 1);
}

TEST_F (SlidersSequencerTest, PaintsCountsAtTheTopTheBottomAndBetween)
{
    KX_SKIP_WITHOUT_DISPLAY();

    KXSlidersSequencer strip (0, manager);
    KXTest::PanelWindow window (strip, {40, 40, stripWidth, stripHeight});
    KXTest::DesktopMouse mouse{window};
    auto& history = manager.actionManager;

    const auto before = sequencer.getStep (0, 3);

    // One drag: the top of step 1, half height of step 2, the bottom of step 3, then above the
    // strip over step 4 and below it over step 5, then off to the left and the right.
    mouse.moveTo (strip, stepAtHeight (1, 0.0f));
    mouse.press();
    mouse.moveTo (strip, stepAtHeight (2, 150.0f));
    mouse.moveTo (strip, stepAtHeight (3, 299.0f));
    mouse.moveTo (strip, stepAtHeight (4, -60.0f));
    mouse.moveTo (strip, stepAtHeight (5, 380.0f));
    mouse.moveTo (strip, {-25.0f, 75.0f});
    mouse.moveTo (strip, {stripWidth + 30.0f, 225.0f});
    mouse.release();

    EXPECT_EQ (repeats (0, 1), 16);
    EXPECT_EQ (repeats (0, 2), 9);
    EXPECT_EQ (repeats (0, 3), 1);
    EXPECT_EQ (repeats (0, 4), 16);
    EXPECT_EQ (repeats (0, 5), 1);
    EXPECT_EQ (repeats (0, 0), 12); // 12.25 at a quarter of the height from the top
    EXPECT_EQ (repeats (0, 15), 5); // 4.75

    for (int step : {1, 2, 3, 4, 5, 0, 15})
        EXPECT_EQ (strip.sliders[static_cast<size_t> (step)]->getValue(), repeats (0, step)) << step;

    // The right sequence is untouched, and the whole drag is one undo step.
    EXPECT_EQ (repeats (1, 1), sequencer.getStep (1, 1).numOfRepeats);
    history.undo();
    EXPECT_EQ (sequencer.getStep (0, 3), before);
    EXPECT_NE (repeats (0, 1), 16);
}

TEST_F (SlidersSequencerTest, LockModeTogglesEachNewlyEnteredStepOnce)
{
    KX_SKIP_WITHOUT_DISPLAY();

    sequencer.resetLockSteps();
    sequencer.setLockStepsActive (true, false);
    KXSlidersSequencer strip (0, manager);
    KXTest::PanelWindow window (strip, {40, 40, stripWidth, stripHeight});
    KXTest::DesktopMouse mouse{window};
    const auto before = sequencer.getStep (0, 2).numOfRepeats;

    // Press in step 2 and wander inside it: one toggle.
    mouse.moveTo (strip, stepAtHeight (2, 100.0f));
    mouse.press();
    EXPECT_TRUE (locked (0, 2));
    mouse.moveTo (strip, stepAtHeight (2, 20.0f));
    mouse.moveTo (strip, {40.0f * 2 + 3.0f, 280.0f});
    EXPECT_TRUE (locked (0, 2));

    // Into step 3 and back into step 2: both toggled once more.
    mouse.moveTo (strip, stepAtHeight (3, 150.0f));
    EXPECT_TRUE (locked (0, 3));
    mouse.moveTo (strip, stepAtHeight (2, 150.0f));
    EXPECT_FALSE (locked (0, 2));
    mouse.release();

    // A new press on the step toggled last toggles it again.
    clickAt (mouse, strip, stepAtHeight (2, 150.0f));
    EXPECT_TRUE (locked (0, 2));
    clickAt (mouse, strip, stepAtHeight (2, 150.0f));
    EXPECT_FALSE (locked (0, 2));

    // The lock marks follow, the counts stay, and the right sequence is not linked.
    EXPECT_TRUE (strip.sliders[3]->getProperties()["lock"]);
    EXPECT_FALSE (strip.sliders[2]->getProperties()["lock"]);
    EXPECT_EQ (sequencer.getStep (0, 2).numOfRepeats, before);
    EXPECT_FALSE (locked (1, 3));

    // A double-click toggles twice and opens no value field.
    doubleClick (mouse, strip, stepAtHeight (5, 150.0f));
    EXPECT_FALSE (locked (0, 5));
    EXPECT_FALSE (valueField (*strip.sliders[5])->isBeingEdited());
}

TEST_F (SlidersSequencerTest, LinkedSequencesPaintAndLockTogether)
{
    KX_SKIP_WITHOUT_DISPLAY();

    sequencer.reset();
    sequencer.setLinkSequencersActive (true, false);
    Strips strips (manager);
    KXTest::PanelWindow window (strips, {40, 40, stripWidth, 2 * stripHeight + 20});
    KXTest::DesktopMouse mouse{window};

    // A step locked on the right keeps its count there.
    sequencer.setLockStepsActive (true, false);
    clickAt (mouse, strips.right, stepAtHeight (6, 100.0f));
    EXPECT_TRUE (locked (1, 6));
    EXPECT_TRUE (locked (0, 6));
    EXPECT_TRUE (strips.left.sliders[6]->getProperties()["lock"]);
    clickAt (mouse, strips.left, stepAtHeight (6, 100.0f));
    EXPECT_FALSE (locked (1, 6));
    clickAt (mouse, strips.right, stepAtHeight (7, 100.0f));
    sequencer.setLockStepsActive (false, false);
    sequencer.setLinkSequencersActive (false, false);
    sequencer.setLockForStep (0, 7); // unlocked on the left only
    sequencer.setLinkSequencersActive (true, false);
    ASSERT_TRUE (locked (1, 7));
    ASSERT_FALSE (locked (0, 7));

    mouse.moveTo (strips.left, stepAtHeight (5, 0.0f));
    mouse.press();
    mouse.moveTo (strips.left, stepAtHeight (6, 0.0f));
    mouse.moveTo (strips.left, stepAtHeight (7, 0.0f));
    mouse.release();

    for (int step : {5, 6})
    {
        EXPECT_EQ (repeats (0, step), 16) << step;
        EXPECT_EQ (repeats (1, step), 16) << step;
        EXPECT_EQ (strips.right.sliders[static_cast<size_t> (step)]->getValue(), 16.0) << step;
    }

    EXPECT_EQ (repeats (0, 7), 16);
    EXPECT_EQ (repeats (1, 7), 1);
    EXPECT_EQ (strips.right.sliders[7]->getValue(), 1.0);

    // Unlinked, the other strip is left alone.
    sequencer.setLinkSequencersActive (false, false);
    clickAt (mouse, strips.left, stepAtHeight (9, 299.0f));
    clickAt (mouse, strips.right, stepAtHeight (9, 0.0f));
    EXPECT_EQ (repeats (0, 9), 1);
    EXPECT_EQ (repeats (1, 9), 16);
    EXPECT_EQ (strips.left.sliders[9]->getValue(), 1.0);
    EXPECT_EQ (strips.right.sliders[9]->getValue(), 16.0);
}

TEST_F (SlidersSequencerTest, ATypedValueIsKeptWithinOneToSixteen)
{
    KX_SKIP_WITHOUT_DISPLAY();

    sequencer.reset();
    KXSlidersSequencer strip (0, manager);
    KXTest::PanelWindow window (strip, {40, 40, stripWidth, stripHeight});
    KXTest::DesktopMouse mouse{window};

    struct Case
    {
        const char* text;
        int repeats;
    };

    for (const auto& c : {Case{"20", 16}, Case{"0", 1}, Case{"7", 7}})
    {
        // The double-click paints the step at its height first, then opens the field.
        doubleClick (mouse, strip, stepAtHeight (4, 240.0f));
        auto* field = valueField (*strip.sliders[4]);
        ASSERT_NE (field, nullptr);
        ASSERT_TRUE (field->isBeingEdited()) << c.text;

        type (window, c.text);
        EXPECT_FALSE (field->isBeingEdited());
        EXPECT_EQ (repeats (0, 4), c.repeats) << c.text;
        EXPECT_EQ (strip.sliders[4]->getValue(), c.repeats) << c.text;
    }

    // The typed value is an undo step of its own, after the double-click's.
    manager.actionManager.undo();
    EXPECT_EQ (repeats (0, 4), 4);

    // A locked step opens no field.
    sequencer.setLockForStep (0, 8);
    doubleClick (mouse, strip, stepAtHeight (8, 250.0f));
    EXPECT_FALSE (valueField (*strip.sliders[8])->isBeingEdited());
}

TEST_F (SlidersSequencerTest, MarksABeatEveryThreeSixOrFourSteps)
{
    KXSlidersSequencer strip (0, manager);

    struct Case
    {
        KXNoteLength quantization;
        int group;
    };

    const Case cases[] = {
        {KXNoteLength::eighthTriplet, 3}, {KXNoteLength::quarterTriplet, 3}, {KXNoteLength::halfDotted, 6},
        {KXNoteLength::wholeDotted, 6},   {KXNoteLength::sixteenth, 4},      {KXNoteLength::sixtyFourth, 4},
        {KXNoteLength::whole, 4},
    };

    for (const auto& c : cases)
    {
        sequencer.setQuantization (c.quantization, false);

        for (int i = 0; i < KXSlidersSequencer::numSliders; ++i)
            ASSERT_EQ (static_cast<bool> (strip.sliders[static_cast<size_t> (i)]->getProperties()["paintBottomLine"]),
                       i % c.group == 0)
                << KXGlobal::QUANTIZATION_STRINGS[static_cast<int> (c.quantization)] << " step " << i;
    }

    EXPECT_EQ (KXSlidersSequencer::beatGroupFor (static_cast<KXNoteLength> (15)), 4);
    EXPECT_EQ (KXSlidersSequencer::beatGroupFor (static_cast<KXNoteLength> (255)), 4);
}

TEST_F (SlidersSequencerTest, MirrorsTheSequencesTheRangeAndTheLength)
{
    sequencer.setNumOfStepsIndex (4, false); // 32 steps
    KXSlidersSequencer left (0, manager);
    KXSlidersSequencer right (1, manager);
    left.setSize (1000, 200);
    right.setSize (1000, 200);

    sequencer.generateRandomSequence();
    sequencer.setLockForStep (1, 30);

    for (int i = 0; i < KXSlidersSequencer::numSliders; ++i)
    {
        for (auto* strip : {&left, &right})
        {
            const auto step = sequencer.getStep (strip->getSide(), i);
            const auto& slider = *strip->sliders[static_cast<size_t> (i)];
            ASSERT_EQ (slider.getValue(), step.numOfRepeats) << i;
            ASSERT_EQ (static_cast<bool> (slider.getProperties()["lock"]), step.locked) << i;
            ASSERT_EQ (static_cast<bool> (slider.getProperties()["isRight"]), strip == &right);
            ASSERT_EQ (slider.isVisible(), i < 32) << i;
        }
    }

    EXPECT_TRUE (right.sliders[30]->getProperties()["lock"]);

    // 32 bars over 1000 pixels: 31.25 each, edges rounded and shared.
    EXPECT_EQ (left.sliders[0]->getBounds(), juce::Rectangle<int> (0, 0, 31, 200));
    EXPECT_EQ (left.sliders[1]->getBounds(), juce::Rectangle<int> (31, 0, 31, 200)); // 62.5 rounds to even
    EXPECT_EQ (left.sliders[2]->getBounds(), juce::Rectangle<int> (62, 0, 32, 200));
    EXPECT_EQ (left.sliders[31]->getRight(), 1000);

    for (int i = 1; i < 32; ++i)
        ASSERT_EQ (left.sliders[static_cast<size_t> (i)]->getX(),
                   left.sliders[static_cast<size_t> (i - 1)]->getRight());

    sequencer.setSequenceRange ({5, 9});

    for (int i = 0; i < KXSlidersSequencer::numSliders; ++i)
        ASSERT_EQ (static_cast<bool> (left.sliders[static_cast<size_t> (i)]->getProperties()["inRange"]),
                   i >= 5 && i <= 9)
            << i;

    sequencer.setNumOfStepsIndex (2, false); // 8 steps
    EXPECT_TRUE (left.sliders[7]->isVisible());
    EXPECT_FALSE (left.sliders[8]->isVisible());
    EXPECT_EQ (left.sliders[7]->getBounds(), juce::Rectangle<int> (875, 0, 125, 200));
    EXPECT_EQ (left.stepAt (999.0f), 7);
    EXPECT_EQ (left.stepAt (5000.0f), 7);
    EXPECT_EQ (left.stepAt (-3.0f), 0);
}

TEST_F (SlidersSequencerTest, ThePlayLineFollowsThePublishedPosition)
{
    KXSlidersSequencer strip (0, manager);
    strip.setSize (stripWidth, stripHeight);

    const auto lineColumns = [&strip]
    {
        const auto image = KXTest::paintAlone (strip);
        std::vector<int> columns;

        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, 2) == KXColours::whiteInactiveText)
                columns.push_back (x);

        return columns;
    };

    EXPECT_EQ (strip.getCurrentStep(), -1);
    EXPECT_TRUE (lineColumns().empty());

    // Step 5 of 16 lies from 200 to 240; the line is two pixels wide at width x position.
    sequencer.currentStep = 5.7;
    sequencer.playPosition = 0.35;
    ASSERT_TRUE (KXTest::pumpUntil ([&strip] { return strip.getCurrentStep() == 5; }));
    EXPECT_EQ (lineColumns(), (std::vector<int>{224, 225}));

    sequencer.playPosition = 0.3125;
    EXPECT_EQ (lineColumns(), (std::vector<int>{200, 201}));

    sequencer.currentStep = 11.0;
    sequencer.playPosition = 0.7;
    ASSERT_TRUE (KXTest::pumpUntil ([&strip] { return strip.getCurrentStep() == 11; }));
    EXPECT_EQ (lineColumns(), (std::vector<int>{448, 449}));

    // Anything that is no step index shows no line and touches no bar.
    for (double published :
         {-1.0, 64.0, 1.0e12, std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::infinity()})
    {
        sequencer.currentStep = published;
        ASSERT_TRUE (KXTest::pumpUntil ([&strip] { return strip.getCurrentStep() == -1; })) << published;
        EXPECT_TRUE (lineColumns().empty()) << published;
        sequencer.currentStep = 3.0;
        ASSERT_TRUE (KXTest::pumpUntil ([&strip] { return strip.getCurrentStep() == 3; }));
    }

    // A new quantization clears the line until the next tick.
    sequencer.setQuantization (KXNoteLength::quarter, false);
    EXPECT_EQ (strip.getCurrentStep(), -1);
}
