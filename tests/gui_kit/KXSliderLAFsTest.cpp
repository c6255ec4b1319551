/*
 * Paints the slider look-and-feels straight into images and checks where, and in what colour and
 * opacity, pixels land; it also checks the text boxes they create and those boxes' editors.
 * drawSlider runs drawLinearSlider over the whole slider with the thumb position given in pixels.
 * areaWhere finds the bounding box of pixels that meet a predicate, and isBlank is that box being
 * empty for any non-transparent pixel. StepSlider builds a 1 to 16 vertical bar slider, and with()
 * sets the boolean properties ("inRange", "isRight", "lock", "paintBottomLine") that the sequencer
 * look reads. No test needs a display.
 */
#include <gtest/gtest.h>

#include "foundation/KXColours.h"
#include "gui_kit/KXComplexitySliderLAF.h"
#include "gui_kit/KXSequencerSliderLAF.h"
#include "gui_kit/KXSliderLAF.h"
#include "gui_kit/KXStepperSliderLAF.h"

namespace
{
/** What a look-and-feel paints for the slider, with the thumb at sliderPos. */
juce::Image drawSlider (juce::LookAndFeel_V4& lookAndFeel, juce::Slider& slider, float sliderPos)
{
    // The image is cleared to transparent, so any alpha above zero comes from the look-and-feel.
    juce::Image image (juce::Image::ARGB, slider.getWidth(), slider.getHeight(), true);
    juce::Graphics g (image);
    // The minimum and maximum positions are passed as zero; the tests vary only sliderPos.
    lookAndFeel.drawLinearSlider (g, 0, 0, slider.getWidth(), slider.getHeight(), sliderPos, 0.0f, 0.0f,
                                  slider.getSliderStyle(), slider);
    return image;
}

/** The smallest rectangle holding every pixel that passes the test; empty when none does. */
template <typename Test>
juce::Rectangle<int> areaWhere (const juce::Image& image, juce::Rectangle<int> within, Test test)
{
    juce::Rectangle<int> area;
    // Scans row by row inside within without clipping to the image, so callers pass in-bounds
    // areas.
    for (int y = within.getY(); y < within.getBottom(); ++y)
        for (int x = within.getX(); x < within.getRight(); ++x)
            if (test (image.getPixelAt (x, y)))
                area = area.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : area.getUnion ({x, y, 1, 1});
    return area;
}

bool isBlank (const juce::Image& image)
{
    // Blank means no pixel with any alpha at all.
    return areaWhere (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; }).isEmpty();
}

/** A step slider of 1 to 16 repeats, as a sequencer strip builds it. */
struct StepSlider : juce::Slider
{
    StepSlider (int width, int height, double repeats)
    {
        setSliderStyle (juce::Slider::LinearBarVertical);
        // Steps of 1 from 1 to 16 keep the value a whole repeat count.
        setRange (1.0, 16.0, 1.0);
        setValue (repeats, juce::dontSendNotification);
        setSize (width, height);
    }

    // Sets the named property to true and returns the slider so calls chain, as in with
    // ("inRange").with ("lock").
    StepSlider& with (const char* property)
    {
        getProperties().set (property, true);
        return *this;
    }
};
} // namespace

TEST (KXSequencerSliderLAF, ABarRunsFromTheValueToTheBottomFadedOutsideTheRange)
{
    KXSequencerSliderLAF lookAndFeel;

    StepSlider inRange (80, 200, 2.0);
    inRange.with ("inRange");
    // Value 2 with the thumb at pixel 120 of a 200-pixel height.
    auto image = drawSlider (lookAndFeel, inRange, 120.0f);
    EXPECT_EQ (image.getPixelAt (0, 150).getAlpha(), 0); // one pixel of space on each side
    EXPECT_EQ (image.getPixelAt (79, 150).getAlpha(), 0);
    // The bar starts exactly at the thumb row 120 and runs, fully opaque, to the last row 199.
    EXPECT_EQ (image.getPixelAt (40, 119).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (40, 120).getAlpha(), 0xFF);
    EXPECT_EQ (image.getPixelAt (40, 199).getAlpha(), 0xFF);
    // One gradient over the whole height, whatever the bar's length.
    EXPECT_EQ (image.getPixelAt (40, 199).getRed(), KXColours::sequencerSliderBottom.getRed());
    // Row 120 is 120 / 200 = 0.6 of the way down, so its red channel is 60 % of the way from the
    // top colour to the bottom one, within 2.
    EXPECT_NEAR (image.getPixelAt (40, 120).getRed(),
                 KXColours::sequencerSliderTop.interpolatedWith (KXColours::sequencerSliderBottom, 0.6f).getRed(), 2);

    // Without the property the step counts as outside the range.
    StepSlider outside (80, 200, 2.0);
    image = drawSlider (lookAndFeel, outside, 120.0f);
    // The same bar without "inRange" is drawn at alpha 0x33 instead of opaque.
    EXPECT_EQ (image.getPixelAt (40, 150).getAlpha(), 0x33);

    StepSlider right (80, 200, 16.0);
    right.with ("inRange").with ("isRight");
    image = drawSlider (lookAndFeel, right, 0.0f);
    // Value 16 puts the thumb at row 0. With "isRight" the top row, forced to full alpha, takes
    // the right-hand slider's top colour.
    EXPECT_EQ (image.getPixelAt (40, 0).withAlpha (1.0f), KXColours::sequencerRightSliderTop);
}

TEST (KXSequencerSliderLAF, ASingleRepeatIsOnlyTheFootLineAndTheBeatMarkLiesOverIt)
{
    KXSequencerSliderLAF lookAndFeel;
    StepSlider single (80, 200, 1.0);
    single.with ("inRange");

    // 0.5 % of 200 pixels: the last row.
    auto image = drawSlider (lookAndFeel, single, 199.0f);
    // The only painted pixels are the one-row foot line, from x 1 to 78, keeping the one-pixel
    // side gaps.
    EXPECT_EQ (areaWhere (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; }),
               juce::Rectangle<int> (1, 199, 78, 1));

    // "paintBottomLine" recolours that same row with the accent, and the row above stays empty.
    single.with ("paintBottomLine");
    image = drawSlider (lookAndFeel, single, 199.0f);
    EXPECT_EQ (image.getPixelAt (40, 199), KXColours::sliderBottomLineAccent);
    EXPECT_EQ (image.getPixelAt (40, 198).getAlpha(), 0);
}

TEST (KXSequencerSliderLAF, ALockedStepShowsASquareWithTheLockInItsMiddle)
{
    KXSequencerSliderLAF lookAndFeel;
    StepSlider locked (80, 200, 1.0);
    locked.with ("inRange").with ("lock");
    auto image = drawSlider (lookAndFeel, locked, 199.0f);

    // s = 25 at (27.5, 87.5): a one-pixel outline across pixels 27 to 52.
    const auto anything = [] (juce::Colour c) { return c.getAlpha() > 0x10; };
    // The search stops above row 190 to leave out the foot line, and the 0x10 threshold ignores
    // faint antialiasing. 27.5 + 25 = 52.5 reaches pixel 52, hence 26 by 26 from (27, 87).
    EXPECT_EQ (areaWhere (image, {0, 0, 80, 190}, anything), juce::Rectangle<int> (27, 87, 26, 26));
    // The square's top edge at x 40 is fully opaque.
    EXPECT_EQ (image.getPixelAt (40, 87).getAlpha(), 0xFF);

    // The lock picture fills the middle 30 % (7.5 pixels from 36.25).
    const auto picture = areaWhere (image, {30, 90, 20, 20}, anything);
    EXPECT_FALSE (picture.isEmpty());
    // The square's centre is (27.5 + 12.5, 87.5 + 12.5) = (40, 100), and 30 % of 25 is 7.5. So the
    // picture spans 36.25 to 43.75 and must fit in 36 to 43 on each axis.
    EXPECT_TRUE (juce::Rectangle<int> (36, 96, 8, 8).contains (picture)) << picture.toString();

    // Outside the range the mark is at half strength.
    StepSlider lockedOutside (80, 200, 1.0);
    lockedOutside.with ("lock");
    image = drawSlider (lookAndFeel, lockedOutside, 199.0f);
    // Without "inRange" the outline drops to alpha 0x80 and the foot line to 0x33.
    EXPECT_EQ (image.getPixelAt (40, 87).getAlpha(), 0x80);
    EXPECT_EQ (image.getPixelAt (40, 199).getAlpha(), 0x33);

    // A narrow slider: s is half the width.
    StepSlider narrow (30, 200, 1.0);
    narrow.with ("inRange").with ("lock");
    image = drawSlider (lookAndFeel, narrow, 199.0f);
    // With s = 15 the square is still centred at (15, 100), running from 7.5 to 22.5 across and
    // 92.5 to 107.5 down, so its pixels are 7 to 22 and 92 to 107.
    EXPECT_EQ (areaWhere (image, {0, 0, 30, 190}, anything), juce::Rectangle<int> (7, 92, 16, 16));
}

TEST (KXSequencerSliderLAF, TheTextBoxShowsTheRepeatsButNotASingleOne)
{
    KXSequencerSliderLAF lookAndFeel;
    StepSlider slider (40, 200, 2.0);
    std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));
    // The box must be the look's own StepperSliderTextBox type, not a plain Label.
    ASSERT_NE (dynamic_cast<KXSequencerSliderLAF::StepperSliderTextBox*> (box.get()), nullptr);
    box->setSize (40, 30);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centredBottom);
    // The text colour is whiteActiveText at alpha 0x4c, the label font is 12 pixels, and the text
    // is justified to the bottom centre.
    EXPECT_EQ (box->findColour (juce::Label::textColourId), KXColours::whiteActiveText.withAlpha ((juce::uint8) 0x4c));
    EXPECT_EQ (lookAndFeel.getLabelFont (*box).getHeight(), 12.0f);

    const auto paintText = [&] (const juce::String& text)
    {
        box->setText (text, juce::dontSendNotification);
        juce::Image image (juce::Image::ARGB, 40, 30, true);
        juce::Graphics g (image);
        box->paintEntireComponent (g, false);
        return image;
    };

    // A count of "1" paints nothing at all.
    EXPECT_TRUE (isBlank (paintText ("1")));
    const auto two = paintText ("2");
    // Looks for pixels more than half opaque, so faint edges are ignored.
    const auto text = areaWhere (two, two.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0x80; });
    EXPECT_FALSE (text.isEmpty());
    // The count's lowest painted row is at least 25 in the 30-pixel box, so it sits at the bottom.
    EXPECT_GE (text.getBottom(), 25); // at the bottom of the box
}

TEST (KXStepperSliderLAF, DrawsOnlyTheInfinityCounterWhenAskedTo)
{
    KXStepperSliderLAF lookAndFeel;
    juce::Slider slider;
    slider.setSize (100, 60);

    // A plain slider with this look draws nothing.
    EXPECT_TRUE (isBlank (drawSlider (lookAndFeel, slider, 50.0f)));
    slider.getProperties().set ("infinityCounterActive", true);
    // The active flag alone is not enough; a counter value is needed too.
    EXPECT_TRUE (isBlank (drawSlider (lookAndFeel, slider, 50.0f)));
    slider.getProperties().set ("infinityCounter", 3);
    auto image = drawSlider (lookAndFeel, slider, 50.0f);
    const auto counter = areaWhere (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0x80; });
    EXPECT_FALSE (counter.isEmpty());
    // The counter lies right of x 80 and within rows 13 to 29.
    EXPECT_GT (counter.getX(), 80);
    EXPECT_GE (counter.getY(), 13);
    EXPECT_LT (counter.getBottom(), 30);
    // Some of the counter's pixels are exactly blueTextInactive.
    EXPECT_FALSE (
        areaWhere (image, counter, [] (juce::Colour c) { return c == KXColours::blueTextInactive; }).isEmpty());

    // Clearing the flag blanks the slider again, even though the counter value is still set.
    slider.getProperties().set ("infinityCounterActive", false);
    EXPECT_TRUE (isBlank (drawSlider (lookAndFeel, slider, 50.0f)));
}

TEST (KXStepperSliderLAF, TheTextBoxTakesTheSlidersTextColourAndTheOwnersSettings)
{
    KXStepperSliderLAF lookAndFeel;
    lookAndFeel.fontPercent = 50.0f;
    lookAndFeel.editorTextColour = juce::Colours::orange;
    juce::Slider slider;
    slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::green);

    std::unique_ptr<juce::Label> box (lookAndFeel.createSliderTextBox (slider));
    box->setSize (60, 40);
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
    // The label's text colour comes from the slider's textBoxTextColourId, the editor's text
    // colour from editorTextColour, and the background is transparent.
    EXPECT_EQ (box->findColour (juce::Label::textColourId), juce::Colours::green);
    EXPECT_EQ (box->findColour (juce::TextEditor::textColourId), juce::Colours::orange);
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    // 50 % of the 40-pixel box height gives 20.
    EXPECT_EQ (lookAndFeel.getLabelFont (*box).getHeight(), 20.0f);
}

TEST (KXSliderLAFs, TheWheelOverATextBoxChangesNothing)
{
    KXSequencerSliderLAF sequencerLook;
    KXStepperSliderLAF stepperLook;

    for (juce::LookAndFeel* look :
         {static_cast<juce::LookAndFeel*> (&sequencerLook), static_cast<juce::LookAndFeel*> (&stepperLook)})
    {
        juce::Slider slider (juce::Slider::LinearBarVertical, juce::Slider::TextBoxBelow);
        // The look is set before the bounds. The loop below expects the slider's text box to be
        // among its children by then.
        slider.setLookAndFeel (look);
        slider.setRange (1.0, 16.0, 1.0);
        slider.setValue (4.0, juce::dontSendNotification);
        slider.setBounds (0, 0, 40, 200);

        juce::Label* box = nullptr;
        // Takes the last Label child as the text box.
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                box = label;
        ASSERT_NE (box, nullptr);

        // A single click event at (5, 5) with the box as both event and originating component.
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {5.0f, 5.0f}, {}, 0.0f, 0.0f,
                                      0.0f, 0.0f, 0.0f, box, box, juce::Time::getCurrentTime(), {5.0f, 5.0f},
                                      juce::Time::getCurrentTime(), 1, false);
        juce::MouseWheelDetails wheel{};
        wheel.deltaY = 1.0f;
        box->mouseWheelMove (event, wheel);
        // A wheel step over the box leaves the value at 4.
        EXPECT_EQ (slider.getValue(), 4.0);

        // The slider itself would have moved.
        slider.mouseWheelMove (event.getEventRelativeTo (&slider), wheel);
        EXPECT_NE (slider.getValue(), 4.0);
        // The look is detached before the slider goes out of scope at the end of the iteration.
        slider.setLookAndFeel (nullptr);
    }
}

TEST (KXSliderLAF, ATrackFilledUpToTheValueUnderTheNameAndThePercentage)
{
    KXSliderLAF lookAndFeel;
    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    slider.setSize (200, 100);

    // At the minimum only the track: 7 % of the height in the middle, in the background colour.
    auto image = drawSlider (lookAndFeel, slider, 1.0f);
    // The search starts at row 30 to skip the percentage text. The track is rows 47 to 52 and one
    // pixel in from each side.
    const auto track = areaWhere (image, {0, 30, 200, 70}, [] (juce::Colour c) { return c.getAlpha() > 0x80; });
    EXPECT_EQ (track, juce::Rectangle<int> (1, 47, 198, 6));
    EXPECT_EQ (image.getPixelAt (100, 50), KXColours::background);
    // The percentage, top right.
    EXPECT_FALSE (areaWhere (image, {150, 0, 50, 30}, [] (juce::Colour c) { return c.getAlpha() > 0x80; }).isEmpty());

    slider.setValue (0.5, juce::dontSendNotification);
    // Value 0.5 with the thumb at pixel 100: the track is filled with sliderActive left of it (5
    // and 95) and stays background beyond it (110).
    image = drawSlider (lookAndFeel, slider, 100.0f);
    EXPECT_EQ (image.getPixelAt (5, 50), KXColours::sliderActive);
    EXPECT_EQ (image.getPixelAt (95, 50), KXColours::sliderActive);
    EXPECT_EQ (image.getPixelAt (110, 50), KXColours::background);

    // No name and no percentage: nothing above the track.
    lookAndFeel.showValue = false;
    image = drawSlider (lookAndFeel, slider, 100.0f);
    // With showValue off and no name, the top 40 rows are empty.
    EXPECT_TRUE (areaWhere (image, {0, 0, 200, 40}, [] (juce::Colour c) { return c.getAlpha() > 0; }).isEmpty());

    slider.setName ("WET");
    image = drawSlider (lookAndFeel, slider, 100.0f);
    const auto name = areaWhere (image, {0, 0, 200, 40}, [] (juce::Colour c) { return c.getAlpha() > 0x80; });
    EXPECT_FALSE (name.isEmpty());
    // The name "WET" is drawn in the left half.
    EXPECT_LT (name.getRight(), 100);
}

TEST (KXComplexitySliderLAF, TheLitPictureRunsUpToTheThumbAndTheDarkOneBeyondIt)
{
    KXComplexitySliderLAF lookAndFeel;
    juce::Slider slider;
    slider.setRange (0.0, 1.0);
    slider.setValue (0.4, juce::dontSendNotification);
    slider.setSize (400, 100);

    // 160 is the value 0.4 times the 400-pixel width.
    const float thumbCentre = 160.0f;
    const auto image = drawSlider (lookAndFeel, slider, thumbCentre);
    const auto brightness = [&] (int x) { return image.getPixelAt (x, 50).getPerceivedBrightness(); };

    // The thumb: a 24-pixel disc centred on the value, in the lit button colour.
    EXPECT_EQ (image.getPixelAt (160, 50), KXColours::buttonActive);
    // Left of the thumb is brighter than right of it by more than 0.2 in perceived brightness, and
    // both sides are painted.
    EXPECT_GT (brightness (40), brightness (300) + 0.2f);
    EXPECT_GT (image.getPixelAt (40, 50).getAlpha(), 0);
    EXPECT_GT (image.getPixelAt (300, 50).getAlpha(), 0);
    // The track is 30 % of the height less the inset: nothing far above or below it.
    EXPECT_EQ (image.getPixelAt (40, 60).getAlpha(), 0);
}

TEST (KXSliderLAFs, WhileEditingTheTextBoxesPlaceTheirEditorsAndTheStepperShowsAField)
{
    KXStepperSliderLAF stepperLook;
    // An inset of 12.5 % of the 40-pixel height is 5 pixels.
    stepperLook.editInsetPercent = 12.5f;
    juce::Slider stepper;
    std::unique_ptr<juce::Label> stepperBox (stepperLook.createSliderTextBox (stepper));
    stepperBox->setSize (60, 40);
    stepperBox->showEditor();
    auto* editor = stepperBox->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // The stepper's editor covers the whole 60 by 40 box, with a white caret and no right-click
    // menu.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 60, 40));
    EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), KXColours::whiteActiveText);
    EXPECT_FALSE (editor->isPopupMenuEnabled());

    // A field in the background colour, 5 pixels in from the sides and 5 (12.5 %) from top and bottom.
    juce::Image image (juce::Image::ARGB, 60, 40, true);
    {
        juce::Graphics g (image);
        // paint is called through the concrete type so the field drawn while editing can be seen.
        dynamic_cast<KXStepperSliderLAF::StepperSliderTextBox&> (*stepperBox).paint (g);
    }
    EXPECT_EQ (areaWhere (image, image.getBounds(), [] (juce::Colour c) { return c.getAlpha() > 0; }),
               juce::Rectangle<int> (5, 5, 50, 30));
    // The field's inside is exactly the background colour.
    EXPECT_EQ (image.getPixelAt (30, 20), KXColours::background);

    KXSequencerSliderLAF sequencerLook;
    StepSlider step (40, 200, 3.0);
    std::unique_ptr<juce::Label> stepBox (sequencerLook.createSliderTextBox (step));
    stepBox->setSize (90, 100);
    stepBox->setText ("3", juce::dontSendNotification);
    stepBox->showEditor();
    editor = stepBox->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // Lifted by 2 % of the height, as the count is when it is not being edited.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, -2, 90, 100));
    // The sequencer editor's caret is transparent, so none shows.
    EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), juce::Colours::transparentBlack);

    juce::Image stepImage (juce::Image::ARGB, 90, 100, true);
    {
        juce::Graphics g (stepImage);
        dynamic_cast<KXSequencerSliderLAF::StepperSliderTextBox&> (*stepBox).paint (g);
    }
    // Unlike the stepper, the editing sequencer box paints nothing itself.
    EXPECT_TRUE (isBlank (stepImage));
}
