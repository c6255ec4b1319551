/*
 * Lays out the transport row and keeps it in step with the playhead. The sync button takes the
 * right edge, play the left, and the tempo slider the rest, over a painted circle and a bar. The
 * playhead's listener operations set the controls without notification, so they send nothing back.
 * The controls' own listener operations forward user changes to the playhead, passing false. The
 * constructor reads sync, tempo and play state before registering as a listener, and each tempo
 * drag is wrapped in one action on the manager's action manager.
 */
#include "editor/KXTransportComponent.h"

#include <algorithm>
#include <cmath>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXParametersIDs.h"
#include "foundation/KXPixels.h"
#include "gui_kit/KXToolTips.h"

namespace
{
// Tempos run from 1 to 999 in steps of 0.01, so a tempo set from outside keeps two decimals while
// drags snap to whole values.
constexpr double minimumTempo = 1.0;
constexpr double maximumTempo = 999.0;
constexpr double tempoInterval = 0.01;
// Pixels of vertical drag for the whole tempo range.
constexpr int tempoDragPixels = 3000;

// Fractions of the component's width given to the sync and play buttons in resized.
constexpr float syncButtonOfWidth = 0.26999998f;
constexpr float playButtonOfWidth = 0.31f;
constexpr int playImageMarginPercent = 31;

// Paint proportions; at 400 by 100 pixels the inset is 1.36 across and 26.88 down, leaving a bar
// 46.24 high.
constexpr float insetXOfWidth = 0.0034f;
constexpr float insetYOfHeight = 0.2688f;
constexpr float circleCentreOfWidth = 0.0221f;
constexpr float barShortenedOfInnerWidth = 0.066999994f;
constexpr float cornerOfBarHeight = 0.16f;

// The sync box keeps 0.31 of the height above and below, so its side is 0.38 of the height: 19
// pixels at a height of 50.
constexpr float syncBoxMarginOfHeight = 0.31f;
constexpr float syncBoxXOfWidth = 0.074999996f;
constexpr float syncCornerOfBox = 0.16f;
constexpr float syncTextOfBox = 0.29999998f;

constexpr float tempoFontPercent = 19.0f;
constexpr float tempoEditInsetPercent = 30.0f;
} // namespace

// Space with no modifiers, registered on the play button only while not synchronised.
const juce::KeyPress KXTransportComponent::playShortcut{juce::KeyPress::spaceKey, juce::ModifierKeys(), 0};

//==============================================================================
KXTransportComponent::KXTransportSlider::~KXTransportSlider() = default;

// Values set without dragging, such as from tempoChanged, pass unchanged; a drag to 120.5 gives
// 120 and to 121.5 gives 122.
double KXTransportComponent::KXTransportSlider::snapValue (double attemptedValue, DragMode dragMode)
{
    // Nearest whole tempo, halves to the even one (the default rounding mode).
    return dragMode == notDragging ? attemptedValue : std::nearbyint (attemptedValue);
}

//==============================================================================
KXTransportComponent::KXSyncButtonLAF::~KXSyncButtonLAF() = default;

void KXTransportComponent::KXSyncButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                  const juce::Colour&, bool, bool)
{
    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());
    // Clamped so a very short button gives an empty box rather than a negative size.
    const auto side = std::max (0.0f, h - 2.0f * syncBoxMarginOfHeight * h);
    const juce::Rectangle<float> box{w > 0.0f ? syncBoxXOfWidth * w : 0.0f, syncBoxMarginOfHeight * h, side, side};

    g.setColour (button.getToggleState() ? KXColours::buttonActive : KXColours::buttonInactive);
    g.fillRoundedRectangle (box, syncCornerOfBox * side);

    g.setColour (KXColours::whiteActiveText);
    g.setFont (KXFonts::bold (syncTextOfBox * side));
    g.drawText (button.getButtonText(), box, juce::Justification::centred, false);
}

// The text is already drawn inside the box by drawButtonBackground, so this draws nothing.
void KXTransportComponent::KXSyncButtonLAF::drawButtonText (juce::Graphics&, juce::TextButton&, bool, bool) {}

//==============================================================================
KXTransportComponent::KXTransportComponent (KXManager& instanceManager) : manager (instanceManager)
{
    auto& playhead = manager.playhead;
    // Read once here; it sets the sync toggle and whether the tempo takes clicks.
    const bool sync = playhead.isSyncToHost();
    setOpaque (true);

    syncButton = std::make_unique<juce::TextButton> ("SYNC");
    syncButton->setComponentID (KXParametersIDs::transportSync);
    syncButton->setTooltip (KXToolTips::textFor (KXParametersIDs::transportSync));
    syncButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    syncButton->setClickingTogglesState (true);
    // No notification, so building the button does not call buttonClicked and echo the state back.
    syncButton->setToggleState (sync, juce::dontSendNotification);
    syncButton->addListener (this);
    syncButton->setLookAndFeel (&syncButtonLAF);
    addAndMakeVisible (*syncButton);

    // The standalone program has no host to follow.
    if (juce::JUCEApplicationBase::isStandaloneApp())
    {
        syncButton->setEnabled (false);
        // Also stops clicks, so the disabled toggle cannot change.
        syncButton->setInterceptsMouseClicks (false, false);
    }

    tempoSlider = std::make_unique<KXTransportSlider>();
    tempoSlider->setComponentID (KXParametersIDs::transportTempo);
    tempoSlider->setTooltip (KXToolTips::textFor (KXParametersIDs::transportTempo));
    tempoSlider->setSliderStyle (juce::Slider::LinearBarVertical);
    // Drags move the value relative to where they start: 3000 pixels cover 998 tempo units, about
    // 0.33 per pixel before snapping.
    tempoSlider->setSliderSnapsToMousePosition (false);
    tempoSlider->setMouseDragSensitivity (tempoDragPixels);
    tempoSlider->setRange (minimumTempo, maximumTempo, tempoInterval);
    tempoSlider->setValue (playhead.getTempo(), juce::dontSendNotification);
    tempoSlider->setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    tempoSlider->setInterceptsMouseClicks (!sync, false);
    tempoLAF.fontPercent = tempoFontPercent;
    tempoLAF.editInsetPercent = tempoEditInsetPercent;
    tempoSlider->setLookAndFeel (&tempoLAF);
    tempoSlider->addListener (this);
    addAndMakeVisible (*tempoSlider);

    playButton = std::make_unique<KXDrawableButton>();
    playButton->setComponentID (KXParametersIDs::transportPlay);
    playButton->setTooltip (KXToolTips::textFor (KXParametersIDs::transportPlay));
    playButton->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    playButton->setClickingTogglesState (true);
    playButton->addListener (this);
    playButton->imageMarginPercent = playImageMarginPercent;
    playButton->setImageNames ("play", "stop", true);

    addAndMakeVisible (*playButton);
    playButton->setToggleState (playhead.isPlaying(), juce::dontSendNotification);

    // Applies the shortcut and the slider's click handling for the starting sync state.
    syncToHostChanged (sync);
    // Registered last, so no callback arrives before every control exists.
    playhead.addListener (this);
}

KXTransportComponent::~KXTransportComponent()
{
    // Unregistered first, so no playhead callback reaches a control being destroyed.
    manager.playhead.removeListener (this);

    // Each control drops its look-and-feel pointer before it and the look-and-feel members are
    // destroyed.
    tempoSlider->setLookAndFeel (nullptr);
    tempoSlider.reset();
    playButton.reset();
    syncButton->setLookAndFeel (nullptr);
    syncButton.reset();
}

//==============================================================================
void KXTransportComponent::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    const auto dx = insetXOfWidth * w;
    const auto dy = insetYOfHeight * h;
    const auto innerWidth = std::max (0.0f, w - 2.0f * dx);
    const auto innerHeight = std::max (0.0f, h - 2.0f * dy);

    g.setColour (KXColours::sliderInactive);

    // The circle sits behind the play button; the bar runs from its centre under the tempo.
    const auto centreX = circleCentreOfWidth * w + static_cast<float> (syncButton->getWidth()) / 2.0f;
    const auto centreY = static_cast<float> (syncButton->getHeight()) / 2.0f;
    // The circle's diameter equals the bar's height.
    g.fillEllipse (centreX - innerHeight / 2.0f, centreY - innerHeight / 2.0f, innerHeight, innerHeight);

    const auto right = dx + innerWidth;
    // At 400 by 100 with a 108-pixel sync button, the centre is at 62.84 and the right edge at
    // 398.64, so the bar is 335.8 minus 26.62, about 309.18 wide.
    const auto barWidth = std::max (0.0f, std::max (0.0f, right - centreX) - barShortenedOfInnerWidth * innerWidth);
    const auto corner = cornerOfBarHeight * innerHeight;
    juce::Path bar;
    // Only the right corners are rounded; the bar's left end starts at the circle's centre.
    bar.addRoundedRectangle (std::min (right, centreX), dy, barWidth, innerHeight, corner, corner, false, true, false,
                             true);
    g.fillPath (bar);
}

void KXTransportComponent::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    auto free = juce::Rectangle<int>{0, 0, w, h};

    // Each min keeps a button within the width still free; the slider takes whatever remains.
    syncButton->setBounds (free.removeFromRight (std::min (free.getWidth(), KXPixels::nearest (syncButtonOfWidth, w))));
    playButton->setBounds (free.removeFromLeft (std::min (free.getWidth(), KXPixels::nearest (playButtonOfWidth, w))));
    tempoSlider->setBounds (free);
}

//==============================================================================
void KXTransportComponent::syncToHostChanged (bool sync)
{
    syncButton->setToggleState (sync, juce::dontSendNotification);

    if (sync)
    {
        // Following the host, the tempo and the transport are the host's.
        playButton->clearShortcuts();
        // While synced the slider ignores the mouse, so the host's tempo cannot be dragged.
        tempoSlider->setInterceptsMouseClicks (false, false);
        return;
    }

    // A second registration of the same key is refused by the framework; the flag may arrive
    // unchanged more than once (a posted notification reads it at delivery).
    if (!playButton->isRegisteredForShortcut (playShortcut))
        playButton->addShortcut (playShortcut);

    tempoSlider->setInterceptsMouseClicks (true, false);
}

void KXTransportComponent::transportChanged (bool playing)
{
    // Without notification, so the echo does not reach buttonClicked and the playhead.
    playButton->setToggleState (playing, juce::dontSendNotification);
}

void KXTransportComponent::tempoChanged (double bpm)
{
    tempoSlider->setValue (bpm, juce::dontSendNotification);
}

void KXTransportComponent::sliderValueChanged (juce::Slider* slider)
{
    if (slider == tempoSlider.get())
        manager.playhead.setTempo (tempoSlider->getValue(), false);
}

void KXTransportComponent::sliderDragStarted (juce::Slider* slider)
{
    if (slider == tempoSlider.get())
        manager.actionManager.startAction();
}

void KXTransportComponent::sliderDragEnded (juce::Slider* slider)
{
    if (slider == tempoSlider.get())
        manager.actionManager.finishAction();
}

void KXTransportComponent::buttonClicked (juce::Button* button)
{
    if (button == syncButton.get())
        manager.playhead.setSyncToHost (syncButton->getToggleState(), false);
    else if (button == playButton.get())
        manager.playhead.setPlaying (playButton->getToggleState(), false);
}
