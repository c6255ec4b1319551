/*
 * Tests KXPopupController, the queue of message boxes laid over an editor window. It covers the
 * text each KXPopupType gets and its controls (OK, YES/NO, a read-only list box or a progress
 * bar), and the layout inside a centred box of 55 % by 35 % of the window. It also covers the
 * answers delivered to callbacks: 2 for OK, 1 for YES or a removal with result 1, and 0 for NO.
 * Window hosts the controller as a hidden child that always fills it. Answers records each result
 * in order. The fixtures give a controller either alone or inside a window already showing. Clicks
 * and requests from other threads take effect only once messages are pumped, so most tests pump
 * between acting and checking.
 */
#include <atomic>
#include <iterator>
#include <limits>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/KXColours.h"
#include "gui_kit/KXDefaultLAF.h"
#include "manager/KXPopupController.h"
#include "support/KXHeadlessWindow.h"
#include "support/KXSnapshots.h"
#include "support/KXTestHelpers.h"

namespace
{
using Popup = KXPopupController::Popup;

// A plug-in window stand-in: it carries the window-wide look-and-feel and lays the controller
// over itself, as the editor does.
struct Window : KXTest::HeadlessWindow
{
    // The controller is added hidden; it turns itself visible once it has popups and the window is
    // showing.
    explicit Window (KXPopupController& controllerToShow, int width = 1000, int height = 700)
        : controller (controllerToShow)
    {
        // Set on the window so the controller and its popups inherit it, as they do under the
        // editor.
        setLookAndFeel (&lookAndFeel);
        setOpaque (true);
        addChildComponent (controller);
        setSize (width, height);
    }

    ~Window() override
    {
        // Detaches the controller, which outlives this window in several tests, and clears the
        // look-and-feel before the lookAndFeel member is destroyed.
        removeChildComponent (&controller);
        setLookAndFeel (nullptr);
    }

    void paint (juce::Graphics& g) override { g.fillAll (KXColours::mainPanelTopGradient); }
    // The controller always covers the whole window, so a press at (5, 5) lands outside the
    // centred box.
    void resized() override { controller.setBounds (getLocalBounds()); }

    KXDefaultLAF lookAndFeel;
    KXPopupController& controller;
};

struct Answers
{
    // Captures this, so the Answers must outlive any answer that can still be delivered. Results
    // are appended in arrival order.
    KXPopupController::Callback record()
    {
        return [this] (int result) { results.push_back (result); };
    }

    std::vector<int> results;
};

struct PopupFixture : ::testing::Test
{
    // The most recently added popup, which is also the one drawn in front.
    Popup& newest() { return *controller.popups.back(); }

    KXPopupController controller;
    Answers answers;
};

// A window that is already showing, with the controller in it.
struct ShowingPopupFixture : PopupFixture
{
    // The window member is built after the base's controller, so it can take the controller in its
    // initialiser.
    ShowingPopupFixture() { window.show(); }

    Window window { controller };
};

// An absent button maps to an empty rectangle, so layout cases can write {} for "no such button".
juce::Rectangle<int> boundsOf (const std::unique_ptr<juce::TextButton>& button)
{
    return button != nullptr ? button->getBounds() : juce::Rectangle<int>();
}
} // namespace

TEST (KXPopupController, ShowsTheTextOfEveryKind)
{
    struct Case
    {
        KXPopupType type;
        const char* label;
    };

    const Case cases[] = {
        { KXPopupType::presetSystemFailed, "Failed to create preset system on your drive.\r\n\r\nPlease contact support if the problem persists." },
        { KXPopupType::presetLoadFailed, "Failed to load preset with name:\r\n\r\nBeat" },
        { KXPopupType::presetSaveFailed, "Failed to save preset with name:\r\n\r\nBeat" },
        { KXPopupType::newerVersion, "The preset or plugin state was saved with newer version of Velip" },
        { KXPopupType::remixLoadFailed, "Failed to load remix." },
        { KXPopupType::importFailed, "Failed Importing presets." },
        { KXPopupType::exportFailed, "Failed Exporting presets." },
        { KXPopupType::exportFileFailed, "Failed Exporting presets:\r\n\r\nBeat" },
        { KXPopupType::factoryInstallFailed, "Failed to import factory presets on your drive.\r\n\r\nPlease contact support if the problem persists." },
        { KXPopupType::exporting, "Exporting...\r\n\r\nPlease wait." },
        { KXPopupType::importing, "Importing...\r\n\r\nPlease wait." },
        { KXPopupType::confirmReplace, "Are you sure you want to replace this Presets:\r\n\r\n" },
        { KXPopupType::confirmOverwrite, "Preset with the following name already exists:\r\n\r\nBeat\r\n\r\n Do you want to overwrite it?" },
    };

    // Guards the table against a kind being added without a case here.
    ASSERT_EQ (std::size (cases), 13u);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.type));
        // "Beat" fills the name where a kind takes one. confirmReplace ends in blank lines
        // instead, because its list goes into a text box.
        EXPECT_EQ (KXPopupController::messageFor (c.type, "Beat"), juce::String (c.label));

        KXPopupController controller;
        // add is called directly here, with no callback and no progress source.
        controller.add (c.type, "Beat", {}, nullptr);
        EXPECT_EQ (controller.popups.back()->label->getText(), juce::String (c.label));
    }

    // An empty name leaves the prefix with its trailing line breaks.
    EXPECT_EQ (KXPopupController::messageFor (KXPopupType::presetLoadFailed, {}), "Failed to load preset with name:\r\n\r\n");
}

TEST_F (PopupFixture, EachKindGetsItsControls)
{
    // Follows the enum order of the table above: 9 and 10 are exporting and importing, 11 is
    // confirmReplace and 12 is confirmOverwrite.
    for (int kind = 0; kind <= 12; ++kind)
    {
        SCOPED_TRACE (kind);
        const auto type = static_cast<KXPopupType> (kind);
        controller.add (type, "A.vlp\nB.vlp", {}, nullptr);
        auto& popup = newest();

        const bool progress = kind == 9 || kind == 10;
        const bool question = kind == 11 || kind == 12;

        EXPECT_EQ (popup.type, type);
        EXPECT_EQ (popup.okButton != nullptr, ! progress && ! question);
        EXPECT_EQ (popup.yesButton != nullptr, question);
        EXPECT_EQ (popup.noButton != nullptr, question);
        EXPECT_EQ (popup.progressBar != nullptr, progress);
        EXPECT_EQ (popup.textEditor != nullptr, kind == 11);
        // Every kind's label is centred, whatever controls it has.
        EXPECT_EQ (popup.label->getJustificationType(), juce::Justification::centred);
    }

    auto& replace = *controller.popups[11];
    EXPECT_EQ (replace.textEditor->getText(), "A.vlp\nB.vlp");
    EXPECT_TRUE (replace.textEditor->isReadOnly());
    EXPECT_TRUE (replace.textEditor->isMultiLine());
    EXPECT_TRUE (replace.textEditor->isVisible());

    auto& ok = *controller.popups[0];
    EXPECT_EQ (ok.okButton->getButtonText(), "OK");
    // OK also answers to Escape; in the question boxes Return means YES and Escape means NO.
    EXPECT_TRUE (ok.okButton->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (&ok.okButton->getLookAndFeel(), &ok.okLAF);

    auto& overwrite = *controller.popups[12];
    EXPECT_EQ (overwrite.yesButton->getButtonText(), "YES");
    EXPECT_EQ (overwrite.noButton->getButtonText(), "NO");
    EXPECT_TRUE (overwrite.yesButton->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_TRUE (overwrite.noButton->isRegisteredForShortcut (juce::KeyPress (juce::KeyPress::escapeKey)));
    // YES is the left half of the strip, with a separator on its right and only its bottom-left
    // corner rounded. NO rounds only the bottom-right corner.
    EXPECT_TRUE (overwrite.yesLAF.drawRightSeparator);
    EXPECT_FALSE (overwrite.yesLAF.curveBottomRight);
    EXPECT_TRUE (overwrite.yesLAF.curveBottomLeft);
    EXPECT_FALSE (overwrite.noLAF.curveBottomLeft);
    EXPECT_TRUE (overwrite.noLAF.curveBottomRight);
    EXPECT_FALSE (overwrite.noLAF.drawRightSeparator);
    EXPECT_FLOAT_EQ (overwrite.okLAF.fontPercent, 35.0f);
}

TEST_F (ShowingPopupFixture, ButtonsAnswerOkYesAndNoOnceTheClickHasReturned)
{
    struct Case
    {
        KXPopupType type;
        // A pointer to member chooses which button of the newest popup is pressed.
        std::unique_ptr<juce::TextButton> Popup::* button;
        int result;
    };

    const Case cases[] = {
        { KXPopupType::presetLoadFailed, &Popup::okButton, 2 },
        { KXPopupType::confirmOverwrite, &Popup::yesButton, 1 },
        { KXPopupType::confirmOverwrite, &Popup::noButton, 0 },
        { KXPopupType::confirmReplace, &Popup::yesButton, 1 },
        { KXPopupType::confirmReplace, &Popup::noButton, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        answers.results.clear();
        controller.addPopupMessage (c.type, "Beat", answers.record());
        ASSERT_TRUE (controller.isVisible());

        // The button's own click notification: nothing may be answered or destroyed inside it.
        auto& button = *(newest().*c.button);
        button.onClick();
        EXPECT_TRUE (answers.results.empty());
        ASSERT_EQ (controller.popups.size(), 1u);

        // After pumping there is exactly one answer, the queue is empty and the controller has
        // hidden itself.
        KXTest::pumpMessages();
        EXPECT_EQ (answers.results, std::vector<int> { c.result });
        EXPECT_TRUE (controller.popups.empty());
        EXPECT_FALSE (controller.isVisible());
    }
}

TEST_F (ShowingPopupFixture, AClickedButtonIsAnsweredOnlyOnce)
{
    controller.addPopupMessage (KXPopupType::importFailed, {}, answers.record());
    // triggerClick posts its click, so three clicks queue up before any runs; exactly one answer
    // must still come out.
    newest().okButton->triggerClick();
    newest().okButton->triggerClick();
    newest().okButton->onClick();
    KXTest::pumpMessages();

    EXPECT_EQ (answers.results, std::vector<int> { 2 });
}

TEST_F (ShowingPopupFixture, ReturnPressesTheFocusedButton)
{
    controller.addPopupMessage (KXPopupType::presetSaveFailed, "Beat", answers.record());
    // A box with only OK gives that button the focus, so Return presses it.
    ASSERT_TRUE (newest().okButton->hasKeyboardFocus (false));
    EXPECT_TRUE (window.pressKey (juce::KeyPress::returnKey));
    KXTest::pumpMessages();
    EXPECT_EQ (answers.results, std::vector<int> { 2 });

    controller.addPopupMessage (KXPopupType::confirmOverwrite, "Beat", answers.record());
    ASSERT_TRUE (newest().yesButton->hasKeyboardFocus (false));
    EXPECT_TRUE (window.pressKey (juce::KeyPress::returnKey));
    KXTest::pumpMessages();
    EXPECT_EQ (answers.results, (std::vector<int> { 2, 1 }));

    // The confirmation with a list focuses its text box first.
    controller.addPopupMessage (KXPopupType::confirmReplace, "Beat", answers.record());
    EXPECT_TRUE (newest().textEditor->hasKeyboardFocus (false));
}

TEST_F (ShowingPopupFixture, APressOutsideTheBoxAnswersOkOrNoAndLeavesProgressAlone)
{
    struct Case
    {
        KXPopupType type;
        std::vector<int> results;
    };

    const Case cases[] = {
        { KXPopupType::exportFailed, { 2 } },
        { KXPopupType::confirmOverwrite, { 0 } },
        { KXPopupType::confirmReplace, { 0 } },
        { KXPopupType::importing, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.type));
        answers.results.clear();
        std::atomic<double> progress { 0.5 };
        controller.addPopupMessage (c.type, "Beat", answers.record(), &progress);

        // Built by hand with the controller as both the event and originating component, at (5,
        // 5), which lies outside the centred box.
        const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f },
                                      juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                      &controller, &controller, juce::Time::getCurrentTime(), { 5.0f, 5.0f },
                                      juce::Time::getCurrentTime(), 1, false);
        // Outside the box, a message box answers OK, a question answers NO, and a progress box
        // ignores the press.
        controller.mouseDown (press);
        KXTest::pumpMessages();

        EXPECT_EQ (answers.results, c.results);
        // Clears whatever popup is left. For a kind already answered nothing is queued, and the
        // call changes nothing.
        controller.removeWithType (c.type, 1);
    }
}

TEST_F (ShowingPopupFixture, QueuedPopupsShareTheCentredBoundsWithTheNewestInFront)
{
    Answers older;
    controller.addPopupMessage (KXPopupType::presetLoadFailed, "First", older.record());
    controller.addPopupMessage (KXPopupType::confirmOverwrite, "Second", answers.record());

    // 55 % by 35 % of the 1000 x 700 window, centred.
    const juce::Rectangle<int> centred (225, 227, 550, 245);
    auto& first = *controller.popups[0];
    auto& second = *controller.popups[1];
    EXPECT_EQ (first.getBounds(), centred);
    EXPECT_EQ (second.getBounds(), centred);
    // The newest popup is the last child, so it is drawn on top of the older one.
    EXPECT_EQ (controller.getIndexOfChildComponent (&second), controller.getNumChildComponents() - 1);
    EXPECT_TRUE (first.isVisible());

    // Only the popup in front takes clicks and keys.
    EXPECT_TRUE (second.isEnabled());
    EXPECT_FALSE (first.isEnabled());

    second.noButton->triggerClick();
    KXTest::pumpMessages();

    EXPECT_EQ (answers.results, std::vector<int> { 0 });
    EXPECT_TRUE (older.results.empty());
    ASSERT_EQ (controller.popups.size(), 1u);
    // Once the front popup goes, the older one is re-enabled and its OK button takes the focus.
    EXPECT_TRUE (first.isEnabled());
    EXPECT_TRUE (first.okButton->hasKeyboardFocus (false));
    EXPECT_TRUE (controller.isVisible());

    window.setSize (800, 600);
    // For 800 x 600 the same rule gives 440 x 210 at ((800 − 440) / 2, (600 − 210) / 2) = (180,
    // 195).
    EXPECT_EQ (first.getBounds(), juce::Rectangle<int> (180, 195, 440, 210));

    first.okButton->triggerClick();
    KXTest::pumpMessages();
    EXPECT_EQ (older.results, std::vector<int> { 2 });
    EXPECT_FALSE (controller.isVisible());
}

TEST_F (PopupFixture, LaysOutEachKindInsideItsBox)
{
    struct Case
    {
        KXPopupType type;
        juce::Rectangle<int> label, ok, yes, no, textBox, bar;
    };

    // A 550 x 245 popup: margin 16, button strip 39 high at y 190.
    const Case cases[] = {
        { KXPopupType::presetLoadFailed, { 16, 47, 518, 143 }, { 16, 190, 518, 39 }, {}, {}, {}, {} },
        { KXPopupType::confirmOverwrite, { 16, 47, 518, 143 }, {}, { 16, 190, 259, 39 }, { 275, 190, 259, 39 }, {}, {} },
        { KXPopupType::confirmReplace, { 16, 59, 518, 33 }, {}, { 16, 190, 259, 39 }, { 275, 190, 259, 39 }, { 16, 92, 518, 98 }, {} },
        { KXPopupType::exporting, { 16, 47, 518, 143 }, {}, {}, {}, {}, { 69, 157, 412, 4 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (static_cast<int> (c.type));
        controller.add (c.type, "Beat", {}, nullptr);
        auto& popup = newest();
        // Resizing the popup alone runs its layout; no window is needed.
        popup.setSize (550, 245);

        EXPECT_EQ (popup.label->getBounds(), c.label);
        EXPECT_EQ (boundsOf (popup.okButton), c.ok);
        EXPECT_EQ (boundsOf (popup.yesButton), c.yes);
        EXPECT_EQ (boundsOf (popup.noButton), c.no);
        EXPECT_EQ (popup.textEditor != nullptr ? popup.textEditor->getBounds() : juce::Rectangle<int>(), c.textBox);
        EXPECT_EQ (popup.progressBar != nullptr ? popup.progressBar->getBounds() : juce::Rectangle<int>(), c.bar);
        // The label font is 4.5 % of the popup height: 0.045 × 245 ≈ 11.03.
        EXPECT_NEAR (popup.label->getFont().getHeight(), 0.045f * 245.0f, 0.01f);
    }
}

TEST_F (PopupFixture, RemovingAKindClosesOnlyItsNewestPopup)
{
    Answers older, newer, other;
    std::atomic<double> progress { 0.0 };
    controller.add (KXPopupType::importing, {}, older.record(), &progress);
    controller.add (KXPopupType::importing, {}, newer.record(), &progress);
    controller.add (KXPopupType::presetLoadFailed, "Beat", other.record(), nullptr);

    // Closes only the newest importing popup and answers it with the given 1. The older one keeps
    // its callback, unanswered.
    controller.removeWithType (KXPopupType::importing, 1);

    EXPECT_TRUE (older.results.empty());
    EXPECT_EQ (newer.results, std::vector<int> { 1 });
    EXPECT_TRUE (other.results.empty());
    ASSERT_EQ (controller.popups.size(), 2u);
    EXPECT_EQ (controller.popups[0]->callback != nullptr, true);
    EXPECT_EQ (controller.popups[0]->type, KXPopupType::importing);
    EXPECT_EQ (controller.popups[1]->type, KXPopupType::presetLoadFailed);

    // No popup of the kind: nothing changes.
    controller.removeWithType (KXPopupType::exporting, 1);
    EXPECT_EQ (controller.popups.size(), 2u);
}

TEST_F (ShowingPopupFixture, RemovingTheLastPopupOrNothingHidesTheController)
{
    std::atomic<double> progress { 0.0 };
    controller.addPopupMessage (KXPopupType::exporting, {}, {}, &progress);
    EXPECT_TRUE (controller.isVisible());

    // Called on the message thread, the removal and the hiding happen at once, without pumping.
    controller.removePopupMessage (KXPopupType::exporting, 1);
    EXPECT_FALSE (controller.isVisible());

    // An empty queue stays hidden whatever is removed.
    controller.setVisible (true);
    controller.removePopupMessage (KXPopupType::importing, 1);
    EXPECT_FALSE (controller.isVisible());
}

TEST_F (ShowingPopupFixture, ACallbackMayQueueAnotherPopupAndItsOwnIsStillRemoved)
{
    controller.addPopupMessage (KXPopupType::confirmOverwrite, "Beat", [this] (int result)
    {
        answers.results.push_back (result);
        controller.addPopupMessage (KXPopupType::presetSaveFailed, "Beat", answers.record());
        // Two popups while the callback runs: the answering one is still queued, and it is removed
        // only after its callback returns.
        EXPECT_EQ (controller.popups.size(), 2u);
    });

    newest().yesButton->triggerClick();
    KXTest::pumpMessages();

    ASSERT_EQ (controller.popups.size(), 1u);
    EXPECT_EQ (newest().type, KXPopupType::presetSaveFailed);
    EXPECT_TRUE (controller.isVisible());

    controller.addPopupMessage (KXPopupType::exporting, {}, [this] (int result)
    {
        answers.results.push_back (result);
        controller.addPopupMessage (KXPopupType::importFailed, {}, {});
    });
    // The removal answers exporting with 1 and lets its callback queue importFailed, giving
    // results {1 from YES, 1 from the removal}.
    controller.removePopupMessage (KXPopupType::exporting, 1);

    EXPECT_EQ (answers.results, (std::vector<int> { 1, 1 }));
    ASSERT_EQ (controller.popups.size(), 2u);
    EXPECT_EQ (controller.popups[0]->type, KXPopupType::presetSaveFailed);
    EXPECT_EQ (controller.popups[1]->type, KXPopupType::importFailed);
}

TEST_F (PopupFixture, TheProgressBarShowsTheJobsProgressLimitedToZeroToOne)
{
    struct Case
    {
        double written, shown;
    };

    // Values are clamped into [0, 1] when read: NaN shows as 0 and infinity as 1.
    const Case cases[] = {
        { 1.7, 1.0 }, { -0.5, 0.0 }, { 0.25, 0.25 }, { 1.0, 1.0 }, { 0.0, 0.0 },
        { std::numeric_limits<double>::quiet_NaN(), 0.0 },
        { std::numeric_limits<double>::infinity(), 1.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.written);
        std::atomic<double> progress { c.written };
        controller.add (KXPopupType::exporting, {}, {}, &progress);
        EXPECT_EQ (newest().shownProgress, c.shown);
        controller.removeWithType (KXPopupType::exporting, 1);
    }

    // With no progress source the bar shows 0.
    controller.add (KXPopupType::importing, {}, {}, nullptr);
    EXPECT_EQ (newest().shownProgress, 0.0);
}

TEST_F (PopupFixture, TheProgressBarFollowsAWorkerThread)
{
    std::atomic<double> progress { 0.0 };
    controller.add (KXPopupType::importing, {}, {}, &progress);

    std::thread job ([&progress]
    {
        for (int i = 1; i <= 100; ++i)
            progress = i * 0.02;
    });
    job.join();

    EXPECT_TRUE (KXTest::pumpUntil ([this] { return newest().shownProgress == 1.0; }));
}

TEST_F (ShowingPopupFixture, APopupFromAWorkerThreadAppearsOnceTheMessageLoopRuns)
{
    std::thread worker ([this]
    {
        juce::String text ("Beat");
        Answers* target = &answers;
        // From a worker thread the request is only queued. The text is taken when the request is
        // made, so changing it afterwards does not change the label.
        controller.addPopupMessage (KXPopupType::confirmOverwrite, text,
                                    [target] (int result) { target->results.push_back (result); });
        text = "changed after the request";
    });
    worker.join();

    EXPECT_TRUE (controller.popups.empty());
    EXPECT_FALSE (controller.isVisible());

    KXTest::pumpMessages();
    ASSERT_EQ (controller.popups.size(), 1u);
    EXPECT_TRUE (controller.isVisible());
    EXPECT_EQ (newest().label->getText(), KXPopupController::messageFor (KXPopupType::confirmOverwrite, "Beat"));

    // A removal from another thread is also deferred until messages run. It then answers 1 and
    // empties the queue.
    std::thread ([this] { controller.removePopupMessage (KXPopupType::confirmOverwrite, 1); }).join();
    EXPECT_EQ (controller.popups.size(), 1u);
    KXTest::pumpMessages();
    EXPECT_EQ (answers.results, std::vector<int> { 1 });
    EXPECT_TRUE (controller.popups.empty());
}

TEST (KXPopupController, RequestsArrivingAfterTheControllerIsGoneAreDropped)
{
    Answers answers;
    {
        KXPopupController controller;
        std::thread ([&controller, &answers]
        {
            controller.addPopupMessage (KXPopupType::presetLoadFailed, "Beat", answers.record());
            // Both requests are still queued when the controller is destroyed; pumping afterwards
            // must run neither.
            controller.removePopupMessage (KXPopupType::presetLoadFailed, 1);
        }).join();
    }
    KXTest::pumpMessages();
    EXPECT_TRUE (answers.results.empty());

    // A click answered after the controller went is dropped too.
    {
        KXPopupController controller;
        controller.add (KXPopupType::presetLoadFailed, "Beat", answers.record(), nullptr);
        // The click's answer is pending when the controller is destroyed, and it must be dropped.
        controller.popups.back()->okButton->onClick();
    }
    KXTest::pumpMessages();
    EXPECT_TRUE (answers.results.empty());
}

TEST (KXPopupController, DestroyingTheControllerAnswersNoQueuedPopup)
{
    Answers answers;
    {
        KXPopupController controller;
        controller.add (KXPopupType::presetLoadFailed, "Beat", answers.record(), nullptr);
        controller.add (KXPopupType::confirmOverwrite, "Beat", answers.record(), nullptr);
    }
    // Destroying the controller calls no queued callback.
    EXPECT_TRUE (answers.results.empty());
}

TEST_F (PopupFixture, PopupsRaisedWithoutAShowingWindowAppearWhenOneShows)
{
    // Raised while the instance has no window at all.
    controller.addPopupMessage (KXPopupType::factoryInstallFailed, {}, answers.record());
    // With no window the popup is queued but the controller stays hidden.
    EXPECT_FALSE (controller.isVisible());

    {
        // A window that is built but not yet on screen.
        Window window (controller);
        EXPECT_FALSE (controller.isVisible());

        window.show();
        EXPECT_TRUE (controller.isVisible());
        EXPECT_EQ (newest().getBounds(), juce::Rectangle<int> (225, 227, 550, 245));
        EXPECT_TRUE (newest().okButton->hasKeyboardFocus (false));
    }

    // The window closed: the controller keeps its queue, and the next window shows it at once.
    EXPECT_EQ (controller.getParentComponent(), nullptr);
    EXPECT_EQ (controller.popups.size(), 1u);

    {
        KXTest::HeadlessWindow host;
        host.setSize (1000, 700);
        host.show();

        // This window is not shown itself; it becomes showing through its shown parent, and the
        // popup then takes the 800 x 600 bounds.
        Window window (controller, 800, 600);
        EXPECT_FALSE (window.isShowing());
        host.addAndMakeVisible (window);
        EXPECT_TRUE (controller.isShowing());
        EXPECT_EQ (newest().getBounds(), juce::Rectangle<int> (180, 195, 440, 210));
        EXPECT_TRUE (newest().okButton->hasKeyboardFocus (false));

        newest().okButton->triggerClick();
        KXTest::pumpMessages();
        EXPECT_EQ (answers.results, std::vector<int> { 2 });
        EXPECT_FALSE (controller.isVisible());
    }
}

TEST_F (PopupFixture, AWindowShownAfterItWasHiddenShowsTheQueue)
{
    Window window (controller);
    window.show();
    window.setVisible (false);

    controller.addPopupMessage (KXPopupType::presetSaveFailed, "Beat", {});
    // A popup added while the window is hidden stays hidden until the window shows again.
    EXPECT_FALSE (controller.isVisible());

    window.setVisible (true);
    EXPECT_TRUE (controller.isVisible());
}

namespace
{
bool isText (juce::Colour c)
{
    // A pixel brighter than 0.75 counts as drawn text.
    return c.getBrightness() > 0.75f;
}
} // namespace

TEST (KXPopupController, PaintsTheBoxTitleTextAndButtonsAtTwoSizes)
{
    struct Size
    {
        int width, height;
    };

    // The bar of the importing kind reads 0.4.
    std::atomic<double> progress { 0.4 };

    for (const auto size : { Size { 1067, 800 }, Size { 600, 450 } })
    {
        for (const auto type : { KXPopupType::factoryInstallFailed, KXPopupType::confirmOverwrite,
                                 KXPopupType::confirmReplace, KXPopupType::importing })
        {
            SCOPED_TRACE (juce::String (size.width) + " " + juce::String (static_cast<int> (type)));

            KXPopupController controller;
            Window window (controller, size.width, size.height);
            window.show();
            controller.addPopupMessage (type, type == KXPopupType::confirmReplace ? "Beat\nSlow Wire\nFuture Dub" : "Beat", {},
                                        &progress);
            auto& popup = *controller.popups.back();
            popup.giveAwayKeyboardFocus();

            const auto image = window.createComponentSnapshot (window.getLocalBounds());
            KXTest::keepSnapshot (image, "popup-" + juce::String (size.width) + "x" + juce::String (size.height)
                                             + "-kind" + juce::String (static_cast<int> (type)));

            const auto origin = popup.getPosition();
            // The box margin is 3 % of the popup width. For the 600 x 450 window the popup is 330
            // wide, so m = round(9.9) = 10.
            const auto m = juce::roundToInt (0.03f * static_cast<float> (popup.getWidth()));

            // The window shows around the popup, the box fills the popup inside its margin.
            EXPECT_EQ (image.getPixelAt (2, 2), KXColours::mainPanelTopGradient);
            // A point 3 px inside the margin, at half height, must show the box background rather
            // than the window's gradient.
            EXPECT_EQ (image.getPixelAt (origin.x + m + 3, origin.y + popup.getHeight() / 2),
                       KXColours::warningWindowBackground);

            // Title, message and (where present) the button texts are drawn where they belong.
            const auto title = juce::Rectangle<int> (origin.x + m, origin.y + m, popup.getWidth() / 5,
                                                     popup.getHeight() / 8);
            EXPECT_GT (KXTest::countPixels (image, title, [] (juce::Colour c) { return c.getBrightness() > 0.6f; }), 10);
            EXPECT_GT (KXTest::countPixels (image, popup.label->getBounds() + origin, isText), 50);

            for (auto* button : { popup.okButton.get(), popup.yesButton.get(), popup.noButton.get() })
            {
                if (button != nullptr)
                {
                    const auto area = button->getBounds() + origin;
                    // The top centre of each button must be the background-coloured line along the
                    // top of the strip.
                    EXPECT_EQ (image.getPixelAt (area.getCentreX(), area.getY()), KXColours::background);
                    EXPECT_GT (KXTest::countPixels (image, area, isText), 20);
                }
            }

            if (popup.progressBar != nullptr)
            {
                // The drawn bar must contain the bar's own colour.
                EXPECT_GT (KXTest::countPixels (image, popup.progressBar->getBounds() + origin,
                                        [] (juce::Colour c) { return c == KXColours::blueTextInactive; }), 0);
            }
        }
    }
}

TEST (KXPopupController, AnswerButtonsFillTheirStripOnlyWhilePressed)
{
    struct Case
    {
        bool curveBottomLeft, curveBottomRight, drawRightSeparator;
    };

    // OK, YES (left half, separator on its right) and NO (right half).
    for (const auto c : { Case { true, true, false }, Case { true, false, true }, Case { false, true, false } })
    {
        Popup::KXPopupButtonLAF lookAndFeel;
        lookAndFeel.curveBottomLeft = c.curveBottomLeft;
        lookAndFeel.curveBottomRight = c.curveBottomRight;
        lookAndFeel.drawRightSeparator = c.drawRightSeparator;

        juce::TextButton button ("NO");
        button.setBounds (0, 0, 200, 40);

        for (const bool down : { false, true })
        {
            SCOPED_TRACE (::testing::Message() << c.curveBottomLeft << c.curveBottomRight << c.drawRightSeparator << down);

            juce::Image image (juce::Image::ARGB, 200, 40, true);
            juce::Graphics g (image);
            // The red passed in never shows: the face is either the background colour or left
            // transparent.
            lookAndFeel.drawButtonBackground (g, button, juce::Colours::red, false, down);

            // Covered, allowing for the anti-aliased edges of the face.
            const auto filled = [&image] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 0x80; };

            EXPECT_EQ (image.getPixelAt (100, 0), KXColours::background); // the line along the top
            EXPECT_EQ (image.getPixelAt (100, 20), down ? KXColours::background : juce::Colour()); // the face
            // The right edge is filled when the button is pressed, or always when the separator is
            // drawn.
            EXPECT_EQ (filled (199, 20), down || c.drawRightSeparator);
            // The bottom-left corner fills only when the button is pressed and that corner is not
            // rounded.
            EXPECT_EQ (filled (0, 39), down && ! c.curveBottomLeft);
            // The bottom-right corner fills when the button is pressed and that corner is not
            // rounded, or when the separator reaches down to it.
            EXPECT_EQ (filled (199, 39), (down && ! c.curveBottomRight) || c.drawRightSeparator);
        }
    }
}
