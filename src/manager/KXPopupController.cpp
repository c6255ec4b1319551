/*
 * Builds, stacks, lays out and draws the popup message boxes, and closes them. Requests from any
 * thread go through callOnMessageThread, which runs them at once on the message thread or
 * otherwise posts them together with a shared Liveness; the destructor clears its owner under the
 * lock, so posted work that arrives late does nothing. add appends a Popup, enables only the
 * newest and shows the queue when the parent is showing; otherwise parentHierarchyChanged and
 * componentVisibilityChanged show it later. A click passes through postClose and close, which run
 * the raiser's callback and then eraseAndHideWhenEmpty. Progress popups copy their worker's atomic
 * into shownProgress on a timer.
 */
#include "KXPopupController.h"

#include <algorithm>
#include <cmath>

#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXImages.h"
#include "foundation/KXPaint.h"

namespace
{
// Period of the progress timer: the bar shows a value the worker wrote at most this long after it
// was written, which is about 33 polls a second.
constexpr int progressPollMilliseconds = 30;

// Popup layout, as fractions of the popup's width w or height h. The four factors written with
// a run of nines are the single-precision neighbours just below 0.4, 0.05, 0.135, 0.045 and
// 0.15: the layout was tuned with those values and they decide some roundings.
constexpr float marginOfWidth = 0.03f;
// The answer strip's height; resized reserves it for progress popups too, even though they have no
// buttons.
constexpr float buttonStripOfHeight = 0.16f;
constexpr float textBoxOfHeight = 0.39999998f;
// Passed to applyFontToAllText for the text already in the box; textBoxFontOfHeight then goes to
// setFont, which only sets the font for text inserted later.
constexpr float textBoxFirstFontOfHeight = 0.04f;
constexpr float textBoxFontOfHeight = 0.049999997f;
// The label's height when a text box sits below it; the label then ends at the top of the box
// instead of the top of the strip.
constexpr float labelAboveTextBoxOfHeight = 0.13499999f;
// The label's height when there is no text box; the label ends at the top of the button strip.
constexpr float labelOfHeight = 0.581868f;
constexpr float labelFontOfHeight = 0.044999998f;
// The bar is centred across the popup. With w = 600 and h = 400 it is 450 wide and 6 thick, and
// its top is pushed 60 below the centred position.
constexpr float progressBarOfWidth = 0.75f;
constexpr float progressBarThicknessOfHeight = 0.015f;
constexpr float progressBarDropOfHeight = 0.14999999f;

// Popup drawing, as fractions of the popup's width w or of the box's size W x H.
constexpr float boxCornerOfBoxHeight = 0.02f;
// The shadow area reaches this far beyond the box on every side; at w = 800 that is 4 pixels.
constexpr float shadowSpreadOfWidth = 0.005f;
constexpr float iconInsetOfBoxWidth = 0.0230841f;
constexpr float iconHeightOfBoxHeight = 0.062056f;
constexpr float titleEndOfBoxWidth = 0.122804f;
constexpr float iconAspect = 0.850467f;
constexpr float titleFontOfIconHeight = 0.65f;

// The controller's share of the window that each popup takes, centred.
constexpr float popupWidthOfWindow = 0.55f;
constexpr float popupHeightOfWindow = 0.35f;

// The corner radius of a pressed button's face, as a fraction of the button height left below the
// top line.
constexpr float buttonCornerOfHeight = 0.07f;

const juce::String crlf{"\r\n"};
// Messages separate their paragraphs with one empty line.
const juce::String blankLine{crlf + crlf};
const juce::String supportHint{"Please contact support if the problem persists."};

// The kinds that get a progress bar and a polling timer and no buttons.
bool isProgressKind (KXPopupType type)
{
    return type == KXPopupType::exporting || type == KXPopupType::importing;
}

// The kinds answered with YES or NO. confirmReplace also gets the read-only text box.
bool hasYesAndNo (KXPopupType type)
{
    return type == KXPopupType::confirmReplace || type == KXPopupType::confirmOverwrite;
}
} // namespace

//==============================================================================
struct KXPopupController::Liveness
{
    // Shared by the controller and every posted lambda. owner is cleared under lock in the
    // destructor and read under the same lock by those lambdas, so a lambda that runs after
    // destruction finds null.
    juce::CriticalSection lock;
    KXPopupController* owner = nullptr;
};

//==============================================================================
void KXPopupController::Popup::KXPopupButtonLAF::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                                       const juce::Colour&, bool, bool isDown)
{
    const auto w = static_cast<float> (button.getWidth());
    const auto h = static_cast<float> (button.getHeight());
    // The one-pixel line along the button's top, capped at the button height so that a very short
    // button is not overdrawn.
    const auto line = std::min (h, 1.0f);

    g.setColour (KXColours::background);
    g.fillRect (0.0f, 0.0f, w, line);

    // Only YES turns this on, which draws the one-pixel divider between YES and NO at YES's right
    // edge.
    if (drawRightSeparator)
    {
        const auto separator = std::min (w, 1.0f);
        g.fillRect (w - separator, 0.0f, separator, h);
    }

    // The face is filled only while the button is pressed, using the same background colour set
    // above; unpressed, the box colour shows through.
    if (isDown)
    {
        // For example, a button 41 high gets 0.07 × 40 = 2.8 pixels of corner.
        const auto corner = buttonCornerOfHeight * (h - line);
        juce::Path face;
        // Only the bottom corners may curve. YES squares its right corner and NO its left one, so
        // the pair meets along a straight edge; OK curves both.
        face.addRoundedRectangle (0.0f, line, w, h - line, corner, corner, false, false, curveBottomLeft,
                                  curveBottomRight);
        g.fillPath (face);
    }
}

void KXPopupController::Popup::KXPopupButtonLAF::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool,
                                                                 bool)
{
    // fontPercent is a percentage: with the default 35 and a button 40 high, the text is 14 pixels
    // high, fitted on one line.
    g.setFont (KXFonts::bold (fontPercent * 0.01f * static_cast<float> (button.getHeight())));
    g.setColour (KXColours::whiteActiveText);
    g.drawFittedText (button.getButtonText(), button.getLocalBounds(), juce::Justification::centred, 1);
}

//==============================================================================
KXPopupController::Popup::Popup (KXPopupType typeToUse, const juce::String& text, Callback callbackToUse,
                                 std::atomic<double>* progress, KXPopupController& ownerToUse)
    : type (typeToUse), callback (std::move (callbackToUse)), owner (&ownerToUse), progressSource (progress)
{
    // YES sits on the left and NO on the right, so each squares its inner corner, and only YES
    // draws the divider between them.
    yesLAF.curveBottomRight = false;
    yesLAF.drawRightSeparator = true;
    noLAF.curveBottomLeft = false;

    label = std::make_unique<juce::Label>();
    label->setText (messageFor (type, text), juce::dontSendNotification);

    if (isProgressKind (type))
    {
        // Read once before the bar is built so that its first paint shows the current value. The
        // bar keeps a reference to shownProgress, which is declared before progressBar and so
        // outlives it.
        updateShownProgress();
        progressBar = std::make_unique<juce::ProgressBar> (shownProgress);
        progressBar->setColour (juce::ProgressBar::backgroundColourId, KXColours::background);
        progressBar->setColour (juce::ProgressBar::foregroundColourId, KXColours::blueTextInactive);
        progressBar->setPercentageDisplay (false);
        // Only progress popups poll; the destructor stops the timer.
        startTimer (progressPollMilliseconds);
    }
    else if (hasYesAndNo (type))
    {
        if (type == KXPopupType::confirmReplace)
        {
            // For confirmReplace the label shows only the question, and the given text goes into
            // this read-only, word-wrapped box below it.
            textEditor = std::make_unique<juce::TextEditor>();
            textEditor->setMultiLine (true, true);
            textEditor->setReadOnly (true);
            textEditor->setColour (juce::TextEditor::textColourId, KXColours::whiteActiveText);
            textEditor->setColour (juce::TextEditor::backgroundColourId, KXColours::warningWindowBackground);
            textEditor->setJustification (juce::Justification::centred);
            textEditor->setText (text, false);
        }

        // Return answers YES and Escape answers NO; for the single-button kinds Escape answers OK.
        yesButton = makeButton ("YES", juce::KeyPress (juce::KeyPress::returnKey), yesLAF, resultYes);
        noButton = makeButton ("NO", juce::KeyPress (juce::KeyPress::escapeKey), noLAF, resultNo);
    }
    else
    {
        okButton = makeButton ("OK", juce::KeyPress (juce::KeyPress::escapeKey), okLAF, resultOk);
    }

    label->setJustificationType (juce::Justification::centred);

    // Adds only the controls this kind created and skips the null ones; later children sit in
    // front, so the bar is drawn above the label.
    for (juce::Component* control :
         {static_cast<juce::Component*> (textEditor.get()), static_cast<juce::Component*> (label.get()),
          static_cast<juce::Component*> (okButton.get()), static_cast<juce::Component*> (yesButton.get()),
          static_cast<juce::Component*> (noButton.get()), static_cast<juce::Component*> (progressBar.get())})
        if (control != nullptr)
            addAndMakeVisible (control);
}

KXPopupController::Popup::~Popup()
{
    // Stops the polling before progressBar and shownProgress are destroyed.
    stopTimer();
}

std::unique_ptr<juce::TextButton> KXPopupController::Popup::makeButton (const juce::String& text,
                                                                        const juce::KeyPress& shortcut,
                                                                        KXPopupButtonLAF& buttonLAF, int result)
{
    auto button = std::make_unique<juce::TextButton> (text);
    button->addShortcut (shortcut);
    button->setLookAndFeel (&buttonLAF);
    // The click does not close the popup directly; postClose defers the close. Capturing this is
    // sound because the popup owns the button and its handler.
    button->onClick = [this, result] { owner->postClose (*this, result); };
    return button;
}

void KXPopupController::Popup::timerCallback()
{
    updateShownProgress();
}

void KXPopupController::Popup::updateShownProgress()
{
    // With no source the bar stays empty.
    const auto progress = progressSource != nullptr ? progressSource->load() : 0.0;

    // Written so that a value that is not a number shows as empty.
    shownProgress = progress >= 1.0 ? 1.0 : (progress > 0.0 ? progress : 0.0);
}

void KXPopupController::Popup::resized()
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // Worked for a 600 × 300 popup: m = 18, iw = 564, ih = 264, bh = 48, so ih becomes 216 and by
    // = 234, and the strip ends at 282, which is 300 − 18.
    const auto m = juce::roundToInt (marginOfWidth * w);
    const auto iw = std::max (0, getWidth() - 2 * m);
    auto ih = std::max (0, getHeight() - 2 * m);

    // The strip is kept free below the text for every kind, with or without buttons.
    const auto bh = std::min (juce::roundToInt (buttonStripOfHeight * h), ih);
    ih -= bh;
    const auto by = m + ih;

    if (okButton != nullptr)
    {
        okButton->setBounds (m, by, iw, bh);
    }
    else if (yesButton != nullptr && noButton != nullptr)
    {
        // YES gets half the width, truncated, and NO the rest, so an odd pixel goes to NO: with iw
        // = 565, YES is 282 wide and NO is 283.
        const auto yw = std::min (static_cast<int> (0.5f * static_cast<float> (iw)), iw);
        yesButton->setBounds (m, by, yw, bh);
        noButton->setBounds (m + yw, by, iw - yw, bh);
    }

    auto labelBottom = by;
    auto labelFactor = labelOfHeight;

    if (textEditor != nullptr)
    {
        textEditor->applyFontToAllText (KXFonts::bold (textBoxFirstFontOfHeight * h));
        // For 600 × 300: eh = 120, leaving ih = 96, so the box spans 114 to 234 and the label gets
        // round(40.499997) = 40 pixels, ending at 114.
        const auto eh = std::min (juce::roundToInt (textBoxOfHeight * h), ih);
        ih -= eh;
        const auto ey = m + ih;
        textEditor->setBounds (m, ey, iw, eh);
        textEditor->setFont (KXFonts::bold (textBoxFontOfHeight * h));
        labelBottom = ey;
        labelFactor = labelAboveTextBoxOfHeight;
    }

    // Without a text box, for 600 × 300: lh = round(174.56) = 175, so the label spans 59 to 234.
    // The min keeps the label inside the space the margin leaves.
    const auto lh = std::min (juce::roundToInt (labelFactor * h), ih);
    label->setBounds (m, labelBottom - lh, iw, lh);
    label->setFont (KXFonts::bold (labelFontOfHeight * h));

    if (progressBar != nullptr)
    {
        const auto pw = juce::roundToInt (progressBarOfWidth * w);
        const auto ph = juce::roundToInt (progressBarThicknessOfHeight * h);
        // For 600 × 400: x = (600 − 450) / 2 = 75 and y = (400 − 6) / 2 + 60 = 257.
        progressBar->setBounds ((getWidth() - pw) / 2,
                                (getHeight() - ph) / 2 + juce::roundToInt (progressBarDropOfHeight * h), pw, ph);
    }
}

void KXPopupController::Popup::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    const auto m = marginOfWidth * w;
    // The same margin as in resized, but kept unrounded and in floats.
    const juce::Rectangle<float> box (m, m, std::max (0.0f, w - 2.0f * m), std::max (0.0f, h - 2.0f * m));
    // The corner in pixels: a box 264 high gets 5.28.
    const auto corner = boxCornerOfBoxHeight * box.getHeight();

    // The shadow's corner is a percentage of its own height, the box's is in pixels.
    const auto s = shadowSpreadOfWidth * w;
    const juce::Rectangle<float> shadowArea (m - s, m - s, std::max (0.0f, box.getWidth() + 2.0f * s),
                                             std::max (0.0f, box.getHeight() + 2.0f * s));
    KXPaint::realShadow (g, shadow, shadowArea, corner);

    g.setColour (KXColours::warningWindowBackground);
    g.fillRoundedRectangle (box, corner);

    // ix serves as both x and y, so the icon's top inset equals its left inset.
    const auto ix = m + iconInsetOfBoxWidth * box.getWidth();
    const auto ic = std::max (0.0f, iconHeightOfBoxHeight * box.getHeight());
    const auto titleEnd = std::max (0.0f, titleEndOfBoxWidth * box.getWidth());
    // The icon's width follows its aspect from its height, capped at the title column's end.
    const auto iconWidth = std::min (titleEnd, iconAspect * ic);

    // No icon is drawn when the image is missing, but the title is still placed after iconWidth.
    if (auto* icon = KXImages::get ("warning"))
        icon->drawWithin (g, {ix, ix, iconWidth, ic}, juce::RectanglePlacement::centred, 1.0f);

    // The title ends where the icon column's share of the box ends; a face wider than that
    // column gets the room it needs to the right instead of being cut short.
    const juce::String title ("WARNING");
    const auto titleFont = KXFonts::bold (titleFontOfIconHeight * ic);
    const auto titleWidth = std::max (titleEnd - iconWidth, std::ceil (titleFont.getStringWidthFloat (title)));

    g.setColour (KXColours::whiteInactiveText);
    g.setFont (titleFont);
    // The title box starts right after the icon, shares its top and height, and right-justifies
    // the text.
    g.drawFittedText (title,
                      {juce::roundToInt (ix + iconWidth), juce::roundToInt (ix), juce::roundToInt (titleWidth),
                       juce::roundToInt (ic)},
                      juce::Justification::centredRight, 1, 1.0f);
}

//==============================================================================
KXPopupController::KXPopupController() : liveness (std::make_shared<Liveness>())
{
    // The posted lambdas reach the controller only through this pointer.
    liveness->owner = this;
}

KXPopupController::~KXPopupController()
{
    {
        // Cleared first, under the lock, so that posted work arriving from now on does nothing.
        const juce::ScopedLock sl (liveness->lock);
        liveness->owner = nullptr;
    }

    ancestorWatch.stop();

    // Destroys the newest first. The callbacks of popups still queued are not called.
    while (!popups.empty())
        popups.pop_back();
}

juce::String KXPopupController::messageFor (KXPopupType type, const juce::String& text)
{
    // Only some kinds use text in the label; confirmReplace shows its text in the text box
    // instead.
    switch (type)
    {
    case KXPopupType::presetSystemFailed:
        return "Failed to create preset system on your drive." + blankLine + supportHint;
    case KXPopupType::presetLoadFailed:
        return "Failed to load preset with name:" + blankLine + text;
    case KXPopupType::presetSaveFailed:
        return "Failed to save preset with name:" + blankLine + text;
    case KXPopupType::newerVersion:
        return "The preset or plugin state was saved with newer version of Velip";
    case KXPopupType::remixLoadFailed:
        return "Failed to load remix.";
    case KXPopupType::importFailed:
        return "Failed Importing presets.";
    case KXPopupType::exportFailed:
        return "Failed Exporting presets.";
    case KXPopupType::exportFileFailed:
        return "Failed Exporting presets:" + blankLine + text;
    case KXPopupType::factoryInstallFailed:
        return "Failed to import factory presets on your drive." + blankLine + supportHint;
    case KXPopupType::exporting:
        return "Exporting..." + blankLine + "Please wait.";
    case KXPopupType::importing:
        return "Importing..." + blankLine + "Please wait.";
    case KXPopupType::confirmReplace:
        return "Are you sure you want to replace this Presets:" + blankLine;
    case KXPopupType::confirmOverwrite:
        return "Preset with the following name already exists:" + blankLine + text + blankLine +
               " Do you want to overwrite it?";
    }

    // Reached for a value outside the listed kinds.
    return {};
}

template <typename Function> void KXPopupController::callOnMessageThread (Function&& function)
{
    // On the message thread the work runs before this returns; from any other thread it runs
    // later, if the controller still exists then.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        function (*this);
        return;
    }

    // The lambda holds its own shared_ptr, so Liveness outlives the controller.
    juce::MessageManager::callAsync (
        [l = liveness, f = std::forward<Function> (function)]() mutable
        {
            const juce::ScopedLock sl (l->lock);

            if (l->owner != nullptr)
                f (*l->owner);
        });
}

void KXPopupController::addPopupMessage (KXPopupType type, juce::String text, Callback callback,
                                         std::atomic<double>* progress)
{
    // Mutable so that the callback can be moved out on the single call.
    callOnMessageThread ([type, t = std::move (text), c = std::move (callback), progress] (
                             KXPopupController& owner) mutable { owner.add (type, t, std::move (c), progress); });
}

void KXPopupController::removePopupMessage (KXPopupType type, int result)
{
    callOnMessageThread ([type, result] (KXPopupController& owner) { owner.removeWithType (type, result); });
}

void KXPopupController::add (KXPopupType type, const juce::String& text, Callback callback,
                             std::atomic<double>* progress)
{
    JUCE_ASSERT_MESSAGE_THREAD

    popups.push_back (std::make_unique<Popup> (type, text, std::move (callback), progress, *this));
    addAndMakeVisible (*popups.back());
    enableNewestOnly();

    // When the parent is not showing, the popup waits in the queue; showWaitingQueue shows it once
    // the parent shows.
    if (isParentShowing())
        showQueue();
}

void KXPopupController::removeWithType (KXPopupType type, int result)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto match =
        std::find_if (popups.rbegin(), popups.rend(), [type] (const auto& p) { return p->type == type; });

    if (match == popups.rend())
    {
        // Hides the controller even when nothing matched, provided the queue is empty.
        if (popups.empty())
            setVisible (false);

        return;
    }

    auto& popup = **match;

    // The callback runs while the popup is still queued; eraseAndHideWhenEmpty then finds it by
    // identity.
    if (popup.callback)
        popup.callback (result);

    eraseAndHideWhenEmpty (popup);
}

void KXPopupController::postClose (Popup& popup, int result)
{
    // The click handler runs inside the button's own notification: the popup, and the button
    // with it, may only go once that has returned.
    juce::MessageManager::callAsync (
        [l = liveness, target = juce::Component::SafePointer<Popup> (&popup), result]
        {
            const juce::ScopedLock sl (l->lock);

            if (l->owner != nullptr && target != nullptr)
                l->owner->close (*target, result);
        });
}

void KXPopupController::close (Popup& popup, int result)
{
    // The same order as removeWithType: the answer reaches the raiser first, then the popup goes.
    if (popup.callback)
        popup.callback (result);

    repaint();
    eraseAndHideWhenEmpty (popup);
}

void KXPopupController::eraseAndHideWhenEmpty (Popup& popup)
{
    // Found by identity: a callback may have queued or removed popups meanwhile.
    const auto found =
        std::find_if (popups.begin(), popups.end(), [&popup] (const auto& p) { return p.get() == &popup; });

    if (found != popups.end())
    {
        // Taken out of the queue before it is destroyed, so that nothing its destruction sets
        // off sees it half-erased.
        auto erased = std::move (*found);
        popups.erase (found);
        erased.reset();
    }

    if (popups.empty())
    {
        // With nothing left the controller stops covering the window and catching presses.
        setVisible (false);
        return;
    }

    // The new newest popup becomes the only enabled one and, if showing, takes the keys.
    enableNewestOnly();

    if (isVisible() && isParentShowing())
        popups.back()->grabKeyboardFocus();
}

void KXPopupController::mouseDown (const juce::MouseEvent&)
{
    // Presses outside a popup's box land here. OK answers single-button popups, NO answers
    // confirmations, and progress popups ignore the press.
    if (popups.empty())
        return;

    auto& newest = *popups.back();

    if (newest.okButton != nullptr)
        newest.okButton->triggerClick();
    else if (newest.noButton != nullptr)
        newest.noButton->triggerClick();
}

void KXPopupController::resized()
{
    layOutPopups();
}

void KXPopupController::layOutPopups()
{
    // For a 1000 × 600 window the area is 550 × 210 at (225, 195).
    const auto pw = juce::roundToInt (popupWidthOfWindow * static_cast<float> (getWidth()));
    const auto ph = juce::roundToInt (popupHeightOfWindow * static_cast<float> (getHeight()));
    const juce::Rectangle<int> area ((getWidth() - pw) / 2, (getHeight() - ph) / 2, pw, ph);

    // Every popup gets the same centred area, so they overlap with the newest in front.
    for (auto* child : getChildren())
        child->setBounds (area);
}

void KXPopupController::enableNewestOnly()
{
    // Every queued popup is showing behind the newest one; only the newest may take the keys
    // its buttons are bound to, or Escape could answer a popup the user cannot see.
    for (const auto& popup : popups)
        popup->setEnabled (popup == popups.back());
}

void KXPopupController::showQueue()
{
    // Called only with a non-empty queue, since back() must exist.
    layOutPopups();
    setVisible (true);
    popups.back()->grabKeyboardFocus();
}

bool KXPopupController::isParentShowing() const
{
    const auto* parent = getParentComponent();
    return parent != nullptr && parent->isShowing();
}

void KXPopupController::showWaitingQueue()
{
    // A queue raised while no window was showing appears as soon as one is, and a queue left
    // by a closed window appears in the next one.
    const auto parentShowing = isParentShowing();

    // Reacts only when the parent goes from not showing to showing; repeated notices while it
    // shows change nothing.
    if (parentShowing && !parentWasShowing && !popups.empty())
        showQueue();

    parentWasShowing = parentShowing;
}

void KXPopupController::parentHierarchyChanged()
{
    // Called on each change of the parent chain: the watch is renewed for the new chain and the
    // queue is checked at once.
    ancestorWatch.watch (*this);
    showWaitingQueue();
}

void KXPopupController::componentVisibilityChanged (juce::Component&)
{
    showWaitingQueue();
}

void KXPopupController::componentBeingDeleted (juce::Component& component)
{
    // Detaches from a component that is going away, so no listener stays registered on it.
    component.removeComponentListener (this);
}
