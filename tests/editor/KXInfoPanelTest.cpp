/*
 * Checks the info panel: six link buttons placed in an equal row at two window sizes, five faint
 * separators between them, the text bands, link captions, images and addresses, hover opacity,
 * opening a clicked address, and the editor showing the panel as its info extra panel. Small
 * helpers scan painted images: highestAlpha gives the most opaque pixel, paintedRuns groups the
 * non-transparent columns of one row, and isPaleText picks light, weakly saturated pixels. The
 * click test puts a logging script first on the search path, clicks, waits on child processes and
 * then reads the log.
 */
#include <cerrno>
#include <vector>

#include <sys/wait.h>

#include <gtest/gtest.h>

#include "editor/KXEditor.h"
#include "editor/KXEditorTestSupport.h"
#include "editor/KXInfoPanel.h"
#include "editor/KXWebAddresses.h"
#include "foundation/KXColours.h"
#include "foundation/KXImages.h"
#include "support/KXDesktopMouse.h"
#include "support/KXDisplay.h"
#include "support/KXTestHelpers.h"
#include "support/KXTestInstance.h"

namespace
{
struct Size
{
    int width, height;
};

// The info panel's area in a 1067 x 800 window and in an 800 x 600 one.
constexpr Size panelSizes[]{{1067, 732}, {800, 549}};

// The order is left to right on screen, which the x positions checked below rely on.
std::vector<KXInfoPanel::KXHyperlinkButton*> linksOf (KXInfoPanel& panel)
{
    return {&panel.manualLink,  &panel.videosLink, &panel.supportLink,
            &panel.websiteLink, &panel.forumLink,  &panel.newsletterLink};
}

// Checks every pixel; an empty image gives 0.
juce::uint8 highestAlpha (const juce::Image& image)
{
    juce::uint8 highest = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            highest = std::max (highest, image.getPixelAt (x, y).getAlpha());

    return highest;
}

/** Runs of painted columns along one row: where each starts and ends, and its summed alpha. */
struct Run
{
    int first = 0, last = 0, alphaSum = 0;
    juce::Colour colour; // the most opaque pixel's
};

std::vector<Run> paintedRuns (const juce::Image& image, int y)
{
    std::vector<Run> runs;

    for (int x = 0; x < image.getWidth(); ++x)
    {
        const auto pixel = image.getPixelAt (x, y);

        if (pixel.getAlpha() == 0)
            continue;

        // A transparent column ends a run: alphas 0, 5, 7, 0, 3 give runs from 1 to 2 with sum 12
        // and from 4 to 4 with sum 3.
        if (runs.empty() || runs.back().last != x - 1)
            runs.push_back ({x, x, 0, pixel});

        auto& run = runs.back();
        run.last = x;
        run.alphaSum += pixel.getAlpha();

        // Only a strictly more opaque pixel replaces the colour, so on a tie the first pixel's
        // colour stays.
        if (pixel.getAlpha() > run.colour.getAlpha())
            run.colour = pixel;
    }

    return runs;
}

bool isPaleText (juce::Colour c)
{
    // Bright and weakly saturated, as light text on the dark backdrop is; coloured or dark pixels
    // are not counted.
    return c.getBrightness() > 0.8f && c.getSaturation() < 0.3f;
}
} // namespace

TEST (KXInfoPanel, SixLinksShareTheRowEquallyAtTwoSizes)
{
    KXInfoPanel panel;

    panel.setSize (1067, 732);
    std::vector<int> xs;

    for (auto* link : linksOf (panel))
    {
        xs.push_back (link->getX());
        // At 1067 by 732 each link is 163 by 174 at y 256, and starts 167 or 168 pixels after the
        // one before it.
        EXPECT_EQ (link->getY(), 256);
        EXPECT_EQ (link->getWidth(), 163);
        EXPECT_EQ (link->getHeight(), 174);
    }

    EXPECT_EQ (xs, (std::vector<int>{34, 202, 369, 536, 703, 870}));

    panel.setSize (800, 549);
    xs.clear();

    for (auto* link : linksOf (panel))
    {
        xs.push_back (link->getX());
        // At 800 by 549 each link is 122 by 130 at y 192.
        EXPECT_EQ (link->getBounds().withX (0), juce::Rectangle<int> (0, 192, 122, 130));
    }

    EXPECT_EQ (xs, (std::vector<int>{26, 151, 276, 402, 527, 652}));

    // A panel too narrow for the margins gives the links no width, never a negative one.
    panel.setSize (0, 0);

    for (auto* link : linksOf (panel))
        EXPECT_EQ (link->getBounds(), juce::Rectangle<int>());
}

TEST (KXInfoPanel, FiveSeparatorsFadeInBetweenTheLinksAtTwoSizes)
{
    for (const auto size : panelSizes)
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        KXInfoPanel panel;
        panel.setSize (size.width, size.height);
        const auto links = linksOf (panel);

        // Above the links' icons only the separators are painted in this row.
        const auto runs = paintedRuns (KXTest::paintAlone (panel), juce::roundToInt (0.37f * (float) size.height));
        ASSERT_EQ (runs.size(), 5u);

        for (size_t k = 0; k < runs.size(); ++k)
        {
            const auto& run = runs[k];
            const auto& left = *links[k];
            const auto& right = *links[k + 1];
            // One percent of the width: 10 pixels at 1067, 8 at 800.
            const auto slack = size.width / 100;

            EXPECT_LE (run.last - run.first, 1) << "one pixel wide, spread over two at most";
            EXPECT_GT (run.first, left.getBounds().getCentreX());
            EXPECT_LT (run.last, right.getBounds().getCentreX());
            EXPECT_GE (run.first, left.getRight() - slack);
            EXPECT_LE (run.last, right.getX() + slack);
            // Pixels are stored premultiplied: the fainter, the less exact their colour.
            const auto tolerance = 2 + 512 / juce::jmax (1, (int) run.colour.getAlpha());
            EXPECT_NEAR (run.colour.getRed(), KXColours::blueTextInactive.getRed(), tolerance);
            EXPECT_NEAR (run.colour.getGreen(), KXColours::blueTextInactive.getGreen(), tolerance);
            EXPECT_NEAR (run.colour.getBlue(), KXColours::blueTextInactive.getBlue(), tolerance);
            // The summed alpha grows from left to right: the first separator expects 0x33, the
            // fifth five times that.
            EXPECT_NEAR (run.alphaSum, 0x33 * static_cast<int> (k + 1), 3);
        }
    }
}

TEST (KXInfoPanel, PaintsEveryTextBandTheLogoAndTheRightsNoticeAtTwoSizes)
{
    for (const auto size : panelSizes)
    {
        SCOPED_TRACE (juce::String (size.width) + " x " + juce::String (size.height));
        KXInfoPanel panel;
        panel.setSize (size.width, size.height);
        const auto image = KXTest::paintOnBackdrop (panel);
        KXTest::keepSnapshot (image, "info_panel_" + juce::String (size.width) + "x" + juce::String (size.height));

        const auto H = static_cast<float> (size.height);
        // Turns top and height, both given as fractions of the panel's height, into a full-width
        // band in whole pixels.
        const auto bandArea = [&] (float top, float height)
        { return juce::Rectangle<float> (0.0f, top * H, (float) size.width, height * H).toNearestInt(); };

        // Title, invitation, the two-line paragraph, credits, thanks and the rights notice each
        // leave text in their band; the gaps between them stay empty.
        EXPECT_GT (KXTest::countPixels (image, bandArea (0.0f, 0.08943f), isPaleText), 20);
        EXPECT_EQ (KXTest::countPixels (image, bandArea (0.09f, 0.045f), isPaleText), 0);
        EXPECT_GT (KXTest::countPixels (image, bandArea (0.1365f, 0.0932f), isPaleText), 20);
        EXPECT_GT (KXTest::countPixels (image, bandArea (0.2297f, 0.0455f), isPaleText), 40);
        EXPECT_GT (KXTest::countPixels (image, bandArea (0.6548f, 0.0287f), isPaleText), 20);
        EXPECT_GT (KXTest::countPixels (image, bandArea (0.6835f, 0.0558f), isPaleText), 20);
        EXPECT_GT (KXTest::countPixels (image, bandArea (0.853f, 0.0324f), isPaleText), 20) << "logo";
        EXPECT_GT (KXTest::countPixels (image, bandArea (0.8855f, 0.0558f), isPaleText), 20) << "rights notice";
        EXPECT_EQ (KXTest::countPixels (image, bandArea (0.945f, 0.055f), isPaleText), 0);

        // The paragraph takes two lines: pale pixels in the upper and the lower half of its band.
        EXPECT_GT (KXTest::countPixels (image, bandArea (0.2297f, 0.0227f), isPaleText), 20);
        EXPECT_GT (KXTest::countPixels (image, bandArea (0.2525f, 0.0227f), isPaleText), 20);
    }

    // Tiny and empty panels paint without fault.
    for (const auto size : {Size{2, 2}, Size{1, 0}, Size{0, 0}})
    {
        KXInfoPanel panel;
        panel.setSize (size.width, size.height);
        // The image stays 4 by 4 whatever the panel's size; only painting without fault is
        // checked.
        juce::Image image (juce::Image::ARGB, 4, 4, true);
        juce::Graphics g (image);
        panel.paintEntireComponent (g, true);
    }
}

TEST (KXInfoPanel, LinksCarryTheirCaptionsImagesAndAddresses)
{
    KXInfoPanel panel;
    const juce::StringArray captions{"Manual", "Videos", "Support", "Website", "Forum", "Join Us"};
    const juce::StringArray images{"info_manual_hover",  "info_youtube_hover", "info_support_hover",
                                   "info_website_hover", "info_forum_hover",   "info_email_hover"};
    const auto links = linksOf (panel);

    // Captions and image names are listed in the same order as linksOf; the normal and hover image
    // are the same one.
    for (int i = 0; i < 6; ++i)
    {
        auto& link = *links[(size_t) i];
        EXPECT_EQ (link.text, captions[i]);
        EXPECT_EQ (link.normalImage, KXImages::get (images[i]));
        EXPECT_EQ (link.overImage, KXImages::get (images[i]));
        EXPECT_NE (link.normalImage, nullptr);
        EXPECT_EQ (link.getParentComponent(), &panel);
        EXPECT_TRUE (link.isVisible());
        EXPECT_EQ (link.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    }

    // The manual and support links open the same address.
    EXPECT_EQ (panel.manualLink.url.toString (true), KXWebAddresses::helpCentre);
    EXPECT_EQ (panel.supportLink.url.toString (true), KXWebAddresses::helpCentre);
    EXPECT_EQ (panel.videosLink.url.toString (true), KXWebAddresses::videos);
    EXPECT_EQ (panel.websiteLink.url.toString (true), KXWebAddresses::website);
    EXPECT_EQ (panel.forumLink.url.toString (true), KXWebAddresses::forum);
    EXPECT_EQ (panel.newsletterLink.url.toString (true), KXWebAddresses::newsletter);
}

TEST (KXInfoPanel, ALinkWithoutImagesPaintsItsCaptionOnly)
{
    KXInfoPanel::KXHyperlinkButton link ("Forum", juce::URL(), nullptr, nullptr);
    link.setSize (163, 174);
    const auto image = KXTest::paintAlone (link);

    // Without images the icon area, the top 130 rows, stays fully transparent and only the caption
    // area below holds paint.
    EXPECT_EQ (KXTest::countPixels (image, {0, 0, 163, 130}, [] (juce::Colour c) { return c.getAlpha() > 0; }), 0);
    EXPECT_GT (KXTest::countPixels (image, {0, 130, 163, 44}, [] (juce::Colour c) { return c.getAlpha() > 0; }), 20);
}

TEST (KXInfoPanel, HoveringALinkRaisesItToFullOpacityAndLeavingLowersIt)
{
    KX_SKIP_WITHOUT_DISPLAY();

    KXInfoPanel panel;
    KXTest::PanelWindow window (panel, {40, 40, 1067, 732});
    KXTest::DesktopMouse mouse{window};
    const auto links = linksOf (panel);

    // Before any hover each link paints at most alpha 0xCC.
    for (auto* link : links)
        EXPECT_EQ (highestAlpha (KXTest::paintAlone (*link)), 0xCC);

    mouse.moveTo (panel.forumLink, {80.0f, 60.0f});
    EXPECT_TRUE (panel.forumLink.isOver());
    EXPECT_EQ (highestAlpha (KXTest::paintAlone (panel.forumLink)), 0xFF);
    EXPECT_EQ (highestAlpha (KXTest::paintAlone (panel.websiteLink)), 0xCC);

    // This point lies above the link row, which begins at y 256, so no link is under the mouse.
    mouse.moveTo (panel, {500.0f, 100.0f});
    EXPECT_FALSE (panel.forumLink.isOver());
    EXPECT_EQ (highestAlpha (KXTest::paintAlone (panel.forumLink)), 0xCC);
}

namespace
{
/** Puts a stand-in for the desktop's browser launcher first on the search path, which writes
    every address it is asked to open into a log, one per line. */
struct FakeBrowserLauncher
{
    FakeBrowserLauncher()
    {
        folder.createDirectory();
        const auto launcher = folder.getChildFile ("xdg-open");
        // The script appends its first argument, quoted, as one line to the log, so query and
        // fragment characters reach the log intact.
        launcher.replaceWithText ("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log.getFullPathName() + "'\n", false, false,
                                  "\n");
        // With the script executable, the folder is then put before the old search path, so a
        // launcher looked up by name finds this script first.
        launcher.setExecutePermission (true);
        ::setenv ("PATH", (folder.getFullPathName() + ":" + oldPath).toRawUTF8(), 1);
    }

    ~FakeBrowserLauncher()
    {
        ::setenv ("PATH", oldPath.toRawUTF8(), 1);
        // The folder holds both the script and the log, so one delete removes both.
        folder.deleteRecursively();
    }

    /** Waits for every launch started so far to finish, then reads the log. */
    juce::StringArray openedAddresses() const
    {
        int status = 0;

        // Reaps every child until waitpid reports that none are left, retrying when a signal
        // interrupts it; with no children it returns at once.
        while (::waitpid (-1, &status, 0) > 0 || errno == EINTR)
        {
        }

        // Dropping the final newline keeps fromLines from adding an empty last entry.
        return juce::StringArray::fromLines (log.loadFileAsString().trimEnd());
    }

    // Falls back to a default when PATH is unset; these members are built in this order, and log
    // needs folder to exist first.
    const juce::String oldPath = juce::SystemStats::getEnvironmentVariable ("PATH", "/usr/bin:/bin");
    // Only a fresh name is taken here; the constructor makes it a directory.
    const juce::File folder = juce::File::createTempFile ("launcher");
    const juce::File log = folder.getChildFile ("opened.txt");
};
} // namespace

TEST (KXInfoPanel, ClickedLinksOpenTheirPagesAndAnEmptyAddressDoesNothing)
{
    KX_SKIP_WITHOUT_DISPLAY();

    FakeBrowserLauncher launcher;
    KXInfoPanel panel;
    const juce::String addressWithQuery{"https://www.korlendaxis.example/a?b=c&d=e#f"};
    KXInfoPanel::KXHyperlinkButton emptyLink ("Empty", juce::URL(), nullptr, nullptr);
    KXInfoPanel::KXHyperlinkButton queryLink ("Query", juce::URL (addressWithQuery), nullptr, nullptr);
    panel.addAndMakeVisible (emptyLink);
    panel.addAndMakeVisible (queryLink);
    KXTest::PanelWindow window (panel, {40, 40, 1067, 732});
    KXTest::DesktopMouse mouse{window};
    // Bounds are given once the window exists, below the panel's own link row.
    emptyLink.setBounds (100, 620, 100, 60);
    queryLink.setBounds (300, 620, 100, 60);

    mouse.click (panel.manualLink);
    // Four clicks but three expected addresses: the empty link's click must open nothing.
    mouse.click (emptyLink);
    mouse.click (panel.supportLink);
    mouse.click (queryLink);

    // Each launch runs on its own, so the log's order is not the clicks' order.
    auto opened = launcher.openedAddresses();
    // Both lists are sorted the same way, so only their contents are compared.
    opened.sort (false);
    juce::StringArray expected{KXWebAddresses::helpCentre, KXWebAddresses::helpCentre, addressWithQuery};
    expected.sort (false);
    EXPECT_EQ (opened, expected);
}

TEST (KXInfoPanel, TheWindowShowsItAsExtraPanelOne)
{
    KXTest::Instance instance;
    KXEditor editor (instance.processor);
    ASSERT_EQ (editor.getBounds().withZeroOrigin(), juce::Rectangle<int> (1067, 800));
    EXPECT_FALSE (editor.infoPanel->isVisible());

    instance.manager.setExtraPanel (KXExtraPanel::info);
    EXPECT_TRUE (editor.infoPanel->isVisible());
    EXPECT_FALSE (editor.settingsPanel->isVisible());
    EXPECT_FALSE (editor.controlPanel->isVisible());
    // 68 + 732 = 800, so the panel fills the window below a 68-pixel strip, and its manual link
    // lands where it does in a standalone 1067 by 732 panel.
    EXPECT_EQ (editor.infoPanel->getBounds(), juce::Rectangle<int> (0, 68, 1067, 732));
    EXPECT_EQ (editor.infoPanel->manualLink.getBounds(), juce::Rectangle<int> (34, 256, 163, 174));

    const auto image = editor.createComponentSnapshot (editor.getLocalBounds());
    KXTest::keepSnapshot (image, "window_info_panel");

    // The title and the links show over the window's backdrop.
    EXPECT_GT (KXTest::countPixels (image, {0, 68, 1067, 66}, isPaleText), 20);
    // The link's bounds are panel-relative, so 68 is added to reach window coordinates.
    EXPECT_GT (
        KXTest::countPixels (image, editor.infoPanel->forumLink.getBounds() + juce::Point<int> (0, 68), isPaleText),
        500);

    instance.manager.setExtraPanel (KXExtraPanel::none);
    EXPECT_FALSE (editor.infoPanel->isVisible());
}
