/*
 * Shows the transport component in a headless window and drives it with the desktop mouse. The
 * test checks that sync stays disabled and off when the program runs standalone. It also checks
 * that play and a tempo drag change the playhead at once, with no message pumping in between.
 */
#include <gtest/gtest.h>

#include "editor/KXTransportComponent.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXTestInstance.h"

namespace
{
/** The transport in a shown window, as the standalone program's header holds it. */
class TransportWindow : public KXTest::HeadlessWindow
{
public:
    explicit TransportWindow (KXTransportComponent& transportToShow) : transport (transportToShow)
    {
        addAndMakeVisible (transport);
        setBounds (40, 40, 280, 120);
        show();
    }

    // Detaches the transport, which lives on the test's stack, so it is not left parented to a
    // destroyed window.
    ~TransportWindow() override { removeChildComponent (&transport); }

    void resized() override { transport.setBounds (getLocalBounds()); }

private:
    KXTransportComponent& transport;
};
} // namespace

TEST (KXStandaloneTransport, SyncCannotBeSwitchedOnAndPlayAndTempoAnswerAtOnce)
{
    KX_SKIP_WITHOUT_DISPLAY();

    KXTest::Instance instance;
    auto& playhead = instance.manager.playhead;
    KXTransportComponent transport (instance.manager);
    TransportWindow window (transport);
    KXTest::DesktopMouse mouse (window);

    auto& sync = *transport.syncButton;
    EXPECT_FALSE (sync.isEnabled());
    EXPECT_FALSE (sync.getToggleState());
    EXPECT_TRUE (transport.playButton->isRegisteredForShortcut (KXTransportComponent::playShortcut));

    // Clicking the disabled button must change neither the button nor the playhead.
    mouse.click (sync);
    EXPECT_FALSE (sync.getToggleState());
    EXPECT_FALSE (playhead.isSyncToHost());

    mouse.click (*transport.playButton);
    EXPECT_TRUE (playhead.isPlaying());

    // The tempo follows a drag at once: 30 pixels of the 3000 for the whole range.
    mouse.moveTo (*transport.tempoSlider);
    mouse.press();
    mouse.moveBy ({0.0f, -15.0f});
    mouse.moveBy ({0.0f, -15.0f});
    mouse.release();
    EXPECT_EQ (playhead.getTempo(), 130.0);

    mouse.click (*transport.playButton);
    EXPECT_FALSE (playhead.isPlaying());
}
