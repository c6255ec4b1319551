/*
 * Builds sheets of widgets, each laid out in a grid with titled columns and rows, so that widget
 * states can be compared side by side. KXGallery trims a title column and a title row off its
 * bounds, splits the rest evenly into cells, and paints the panel gradient and the titles. Each
 * subclass creates its widgets in its constructor and fixes their states there. Its resized then
 * places each widget in a cell according to the widget's index. Subclasses that give widgets a
 * member look-and-feel clear it again in their destructors.
 */
#include "KXWidgetGallery.h"

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXImages.h"
#include "gui_kit/KXRightClick.h"

namespace
{
// Shares of the sheet kept for the titles; e.g. an 800x400 sheet has its grid start at x=128 and
// y=40.
constexpr float titleColumnPerWidth = 0.16f;
constexpr float titleRowPerHeight = 0.1f;
constexpr int cellMargin = 6;

// The column titles of the buttons sheet; a title's index is the state number that showState
// takes.
const juce::StringArray buttonStates{"OFF", "ON", "OVER", "DOWN", "RIGHT-CLICKED"};

/** Puts a button into one of the states named in buttonStates. */
void showState (juce::Button& button, int state)
{
    // Only state 1 is toggled on, so OVER, DOWN and RIGHT-CLICKED are drawn over a button that is
    // off.
    button.setToggleState (state == 1, juce::dontSendNotification);

    // States 0 and 1 set no mouse state, so the button keeps the state it was made with.
    if (state == 2)
        button.setState (juce::Button::buttonOver);
    else if (state >= 3)
        button.setState (juce::Button::buttonDown);

    // A right-click let through to the MIDI-learn menu, while the framework reports the button as down.
    button.getProperties().set (KXRightClick::ignoredProperty, state == 4);
}
} // namespace

KXGallery::KXGallery (const juce::StringArray& columnTitles, const juce::StringArray& rowTitles)
    : columns (columnTitles), rows (rowTitles)
{
}

juce::Rectangle<int> KXGallery::grid() const
{
    const auto bounds = getLocalBounds();
    return bounds.withTrimmedLeft (juce::roundToInt (titleColumnPerWidth * (float) bounds.getWidth()))
        .withTrimmedTop (juce::roundToInt (titleRowPerHeight * (float) bounds.getHeight()));
}

juce::Rectangle<int> KXGallery::cell (int row, int column) const
{
    const auto area = grid();
    // Edges come from integer division of the full grid width, so neighbouring cells share an edge
    // and no pixels are lost. For example, a width of 600 with 5 columns puts column 2 from 240 to
    // 360. Every gallery passes at least one column and one row, because the counts divide here.
    const int x0 = area.getX() + area.getWidth() * column / columns.size();
    const int x1 = area.getX() + area.getWidth() * (column + 1) / columns.size();
    const int y0 = area.getY() + area.getHeight() * row / rows.size();
    const int y1 = area.getY() + area.getHeight() * (row + 1) / rows.size();
    // The margin is taken off each side, so cells stand 12 pixels apart.
    return juce::Rectangle<int> (x0, y0, x1 - x0, y1 - y0).reduced (cellMargin);
}

void KXGallery::paint (juce::Graphics& g)
{
    // The main panel's own gradient, which the widgets sit on in the window.
    g.setGradientFill (juce::ColourGradient::vertical (KXColours::mainPanelTopGradient, 0.0f,
                                                       KXColours::mainPanelBottomGradient, (float) getHeight()));
    g.fillAll();
    const auto area = grid();
    g.setColour (KXColours::whiteInactiveText);
    // The font size is half the title row's height, clamped to 9 to 16; e.g. a grid top at 40
    // gives 16, and one at 20 gives 10.
    g.setFont (KXFonts::regular (juce::jlimit (9.0f, 16.0f, 0.5f * (float) area.getY())));

    for (int column = 0; column < columns.size(); ++column)
    {
        const auto box = cell (0, column);
        // Only the cell's horizontal extent is used; the title fills the whole band above the
        // grid, in up to two lines.
        g.drawFittedText (columns[column], box.getX(), 0, box.getWidth(), area.getY(), juce::Justification::centred, 2);
    }

    for (int row = 0; row < rows.size(); ++row)
    {
        const auto box = cell (row, 0);
        // Row titles run from the margin to the grid's left edge, in up to three lines.
        g.drawFittedText (rows[row], cellMargin, box.getY(), area.getX() - 2 * cellMargin, box.getHeight(),
                          juce::Justification::centredLeft, 3);
    }
}

KXButtonsGallery::KXButtonsGallery() : KXGallery (buttonStates, {"ICON BUTTON", "TEXT BUTTON"})
{
    for (int state = 0; state < buttonStates.size(); ++state)
    {
        // All five icons share the single iconLook.
        auto& icon = *iconButtons.emplace_back (std::make_unique<KXDrawableButton>());
        icon.setLookAndFeel (&iconLook);
        icon.setImages (KXImages::get ("dice_off"), nullptr, nullptr, nullptr, KXImages::get ("dice_on"));
        icon.imageMarginPercent = 26;
        addAndMakeVisible (icon);
        showState (icon, state);

        auto& text = *textButtons.emplace_back (std::make_unique<KXTextButton>());
        text.setButtonText ("REMIX");
        addAndMakeVisible (text);
        showState (text, state);
    }
}

// Detaches iconLook from every icon, so no button still refers to it while the gallery is being
// taken apart.
KXButtonsGallery::~KXButtonsGallery()
{
    for (auto& icon : iconButtons)
        icon->setLookAndFeel (nullptr);
}

void KXButtonsGallery::resized()
{
    for (size_t i = 0; i < iconButtons.size(); ++i)
    {
        // Buttons take the full cell width at a fixed height, 50 for icons and 40 for text,
        // centred in the cell.
        iconButtons[i]->setBounds (cell (0, (int) i).withSizeKeepingCentre (cell (0, (int) i).getWidth(), 50));
        textButtons[i]->setBounds (cell (1, (int) i).withSizeKeepingCentre (cell (1, (int) i).getWidth(), 40));
    }
}

KXSwitchesGallery::KXSwitchesGallery() : KXGallery ({"OFF", "ON", "SLIDING"}, {"TEXT SWITCH", "ICON SWITCH"})
{
    for (int state = 0; state < 3; ++state)
    {
        // The two switch kinds alternate, so switch i lands in row i % 2 and column i / 2.
        switches.push_back (std::make_unique<KXTextButtonSwitch> (juce::StringArray{"MONO", "STEREO"}));
        switches.push_back (
            std::make_unique<KXDrawableButtonSwitch> ("quick_load_off", "quick_load_on", "piano_off", "piano_on"));
    }

    for (size_t i = 0; i < switches.size(); ++i)
    {
        // Only the ON column starts toggled; the SLIDING column is set in resized.
        switches[i]->setToggleState (i / 2 == 1, juce::dontSendNotification);
        addAndMakeVisible (*switches[i]);
    }
}

void KXSwitchesGallery::resized()
{
    for (size_t i = 0; i < switches.size(); ++i)
    {
        const auto box = cell ((int) i % 2, (int) i / 2);
        auto& control = *switches[i];
        control.setBounds (box.withSizeKeepingCentre (box.getWidth(), juce::jmin (box.getHeight(), 58)));

        // The third column is caught in the middle of a slide from off to on.
        if (i / 2 == 2)
        {
            // This is done after setBounds because the knob targets come from the switch's
            // geometry at its current size. Each resize therefore puts the knob halfway between
            // the off and on targets again.
            control.setToggleState (true, juce::dontSendNotification);
            const auto parts = control.geometry();
            control.knobX = (parts.knobTarget (false) + parts.knobTarget (true)) / 2.0f;
        }
    }
}

namespace
{
struct StepDescription
{
    const char* title;
    double repeats;
    bool inRange, lock, beatLine;
};

// Each entry is one column, used once in each row.
const StepDescription stepDescriptions[] = {
    {"1", 1.0, true, false, false},
    {"2", 2.0, true, false, false},
    {"16", 16.0, true, false, false},
    {"8 LOCKED", 8.0, true, true, false},
    {"5 OUT OF RANGE", 5.0, false, false, false},
    {"12 OUT, LOCK", 12.0, false, true, false},
    {"4 BEAT LINE", 4.0, true, false, true},
    {"1 BEAT LINE", 1.0, true, false, true},
};

juce::StringArray stepTitles()
{
    juce::StringArray titles;
    for (const auto& step : stepDescriptions)
        titles.add (step.title);
    return titles;
}
} // namespace

KXStepBarsGallery::KXStepBarsGallery() : KXGallery (stepTitles(), {"LEFT", "RIGHT"})
{
    // All left steps come before all right ones, which is the order resized relies on.
    for (int side = 0; side < 2; ++side)
    {
        for (const auto& description : stepDescriptions)
        {
            auto& step = *steps.emplace_back (std::make_unique<KXSlider>());
            step.setSliderStyle (juce::Slider::LinearBarVertical);
            step.setRange (1.0, 16.0, 1.0);
            step.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 90, 20);
            step.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
            step.setLookAndFeel (&stepLook);
            step.setValue (description.repeats, juce::dontSendNotification);
            step.getProperties().set ("inRange", description.inRange);
            step.getProperties().set ("isRight", side == 1);
            step.getProperties().set ("lock", description.lock);
            step.getProperties().set ("paintBottomLine", description.beatLine);
            addAndMakeVisible (step);
        }
    }
}

KXStepBarsGallery::~KXStepBarsGallery()
{
    for (auto& step : steps)
        step->setLookAndFeel (nullptr);
}

void KXStepBarsGallery::resized()
{
    // For example, step 10 goes to row 1 (right), column 2.
    const int perSide = (int) std::size (stepDescriptions);
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i]->setBounds (cell ((int) i / perSide, (int) i % perSide));
}

// The columns are untitled; sliders fill the rows two at a time, in the order they are added.
KXSlidersGallery::KXSlidersGallery() : KXGallery ({"", ""}, {"PERCENT", "PERCENT", "COMPLEXITY", "STEPPERS"})
{
    percentLookWithoutValue.showValue = false;
    stepperLook.editInsetPercent = 10.0f;

    // Returns the slider so that the steppers can be changed further after it is added.
    const auto add = [this] (juce::LookAndFeel& look, const juce::String& name, double value)
    {
        auto& slider = *sliders.emplace_back (std::make_unique<KXSlider>());
        slider.setSliderStyle (juce::Slider::LinearHorizontal);
        slider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
        slider.setRange (0.0, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setName (name);
        slider.setLookAndFeel (&look);
        addAndMakeVisible (slider);
        return &slider;
    };

    add (percentLook, "WET", 0.6);
    add (percentLook, "SMOOTH", 0.0);
    add (percentLookWithoutValue, "GATE", 0.35);
    add (percentLook, "", 1.0);
    add (complexityLook, "COMPLEXITY", 0.4);
    add (complexityLook, "", 0.0);

    // A counter of -1 means no infinity counter. The first stepper runs 1 to 999 in steps of 0.01,
    // and the second runs 1 to 64 in whole steps, with its counter at 3.
    for (const auto& [range, value, counter] :
         {std::tuple{juce::Range<double> (1.0, 999.0), 120.0, -1}, std::tuple{juce::Range<double> (1.0, 64.0), 8.0, 3}})
    {
        auto& stepper = *add (stepperLook, "", value);
        stepper.setSliderStyle (juce::Slider::LinearBarVertical);
        // The new range replaces the 0 to 1 range set by add. In that range the value 120 had been
        // clamped to 1, so the value is set again afterwards.
        stepper.setRange (range, counter < 0 ? 0.01 : 1.0);
        stepper.setValue (value, juce::dontSendNotification);
        stepper.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 90, 20);
        stepper.setColour (juce::Slider::textBoxTextColourId, KXColours::whiteActiveText);
        if (counter >= 0)
        {
            stepper.getProperties().set ("infinityCounterActive", true);
            stepper.getProperties().set ("infinityCounter", counter);
        }
    }
}

KXSlidersGallery::~KXSlidersGallery()
{
    for (auto& slider : sliders)
        slider->setLookAndFeel (nullptr);
}

void KXSlidersGallery::resized()
{
    for (size_t i = 0; i < sliders.size(); ++i)
    {
        // Slider i goes to row i / 2 and column i % 2; e.g. the steppers, 6 and 7, share the last
        // row. Height is capped at 70.
        const auto box = cell ((int) i / 2, (int) i % 2);
        sliders[i]->setBounds (box.withSizeKeepingCentre (box.getWidth(), juce::jmin (box.getHeight(), 70)));
    }
}
