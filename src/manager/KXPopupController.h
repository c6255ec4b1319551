#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "gui_kit/KXAncestorWatch.h"
#include "gui_kit/KXDropShadow.h"
#include "manager/KXPopupType.h"

/** The instance's queue of popup messages: errors, confirmations and progress, shown one in
    front of the other over the whole window.

    The controller belongs to the instance, not to the window, so that a message raised while no
    window is open waits until one is: the window adds the controller as a child covering itself,
    and the controller shows its queue once that parent is showing. While anything is queued the
    controller covers the window and swallows presses outside the message box.

    Messages may be raised and closed from any thread; the work is posted to the message thread
    and dropped if the controller is gone by then. Answers reach the raiser's callback: OK gives
    resultOk, YES resultYes, NO resultNo.
*/
class KXPopupController : public juce::Component,
                          private juce::ComponentListener
{
public:
    static constexpr int resultNo = 0;
    static constexpr int resultYes = 1;
    static constexpr int resultOk = 2;

    using Callback = std::function<void (int)>;

    /** One message box with its controls. */
    class Popup : public juce::Component,
                  private juce::Timer
    {
    public:
        /** Draws the strip of answer buttons along the bottom of the box. */
        class KXPopupButtonLAF : public juce::LookAndFeel_V4
        {
        public:
            void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                       bool isHighlighted, bool isDown) override;
            void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool isHighlighted, bool isDown) override;

            /** Text height in percent of the button height. */
            float fontPercent = 35.0f;
            bool curveBottomLeft = true;
            bool curveBottomRight = true;
            bool drawRightSeparator = false;
        };

        Popup (KXPopupType type, const juce::String& text, Callback callback, std::atomic<double>* progress,
               KXPopupController& owner);
        ~Popup() override;

        void paint (juce::Graphics& g) override;
        void resized() override;

        const KXPopupType type;
        std::unique_ptr<juce::TextEditor> textEditor;
        Callback callback;
        KXPopupButtonLAF okLAF, yesLAF, noLAF;
        std::unique_ptr<juce::Label> label;
        std::unique_ptr<juce::TextButton> okButton, yesButton, noButton;
        KXPopupController* const owner;

        /** The job's progress, written by its worker thread; null for every other kind. */
        std::atomic<double>* const progressSource;

        /** What the progress bar shows: the job's progress limited to 0..1, copied on the
            message thread so that the bar never reads the worker's value itself. */
        double shownProgress = 0.0;

        std::unique_ptr<juce::ProgressBar> progressBar;
        KXDropShadow shadow { juce::Colours::black.withAlpha (static_cast<juce::uint8> (0x40)), 5, { 0, 1 } };

    private:
        void timerCallback() override;
        void updateShownProgress();
        std::unique_ptr<juce::TextButton> makeButton (const juce::String& text, const juce::KeyPress& shortcut,
                                                      KXPopupButtonLAF& buttonLAF, int result);

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Popup)
    };

    KXPopupController();
    ~KXPopupController() override;

    /** Queues a message; any thread. The text is used by the kinds whose message names it
        (load, save and export failures, the two confirmations); progress by the two progress
        kinds, which keep reading it while their popup exists. */
    void addPopupMessage (KXPopupType type, juce::String text, Callback callback,
                          std::atomic<double>* progress = nullptr);

    /** Closes the newest queued message of a kind with the given answer; any thread. */
    void removePopupMessage (KXPopupType type, int result);

    /** Builds and queues one message; message thread only. */
    void add (KXPopupType type, const juce::String& text, Callback callback, std::atomic<double>* progress);

    /** Closes the newest queued message of a kind; message thread only. */
    void removeWithType (KXPopupType type, int result);

    /** The text a message of that kind shows in its label. */
    static juce::String messageFor (KXPopupType type, const juce::String& text);

    void mouseDown (const juce::MouseEvent& event) override;
    void resized() override;

    /** Oldest first, newest last; the newest is in front. */
    std::vector<std::unique_ptr<Popup>> popups;

private:
    struct Liveness;

    void parentHierarchyChanged() override;
    void componentVisibilityChanged (juce::Component& component) override;
    void componentBeingDeleted (juce::Component& component) override;

    bool isParentShowing() const;
    void showQueue();
    void showWaitingQueue();
    void layOutPopups();
    void enableNewestOnly();
    void postClose (Popup& popup, int result);
    void close (Popup& popup, int result);
    void eraseAndHideWhenEmpty (Popup& popup);

    template <typename Function>
    void callOnMessageThread (Function&& function);

    std::shared_ptr<Liveness> liveness;
    KXAncestorWatch ancestorWatch{*this};
    bool parentWasShowing = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXPopupController)
};
