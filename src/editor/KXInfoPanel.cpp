/*
 * Draws the about page: the plug-in name and version, the invitation and links texts, credits,
 * thanks, the maker's logo and the rights notice. The panel paints every text itself, in bands cut
 * one after another from the top of its area. The resized method places the six KXHyperlinkButton
 * children in a single row at fixed fractions, and the separators painted between them use their
 * own fractions. Each link draws its own icon and caption, brightens while the mouse is over it,
 * and opens its URL in the default browser when clicked.
 */
#include "editor/KXInfoPanel.h"

#include "editor/KXWebAddresses.h"
#include "foundation/KXColours.h"
#include "foundation/KXFonts.h"
#include "foundation/KXImages.h"
#include "foundation/KXPixels.h"

namespace
{
// A link at rest draws its icon at this opacity and its caption at this alpha. While hovered, both
// are drawn at full strength.
constexpr float dimmedImageOpacity = 0.8f;
constexpr juce::uint8 dimmedTextAlpha = 0xCC;

const juce::String invitationText{"Want to learn how to make the most out of our software?"};
const juce::String thanksText{"Special thanks to all beta testers!"};

// The first line ends in spaces before the line break, which keeps the two lines balanced.
const juce::String linksText =
    juce::String ("Below you will find links to user manuals, video tutorials, guides, access to our support,") +
    juce::String::repeatedString (" ", 26) + "\r\n" +
    "or you can connect with our team and other users to suggest new features on our community forum.";

juce::String productLine()
{
    // This is the plug-in name in upper case, followed by the version string from the plug-in
    // build settings.
    return juce::String (JucePlugin_Name).toUpperCase() + ":  VERSION " + JucePlugin_VersionString;
}

/** Fitted texts are laid out in whole pixels, from the left edge of the panel. */
juce::Rectangle<int> wholePixels (juce::Rectangle<float> box)
{
    // The x is forced to 0 and the box's own x is dropped, so every fitted text spans from the
    // panel's left edge with its band's width.
    return {0, KXPixels::nearest (box.getY()), KXPixels::nearest (box.getWidth()), KXPixels::nearest (box.getHeight())};
}
} // namespace

const juce::String KXInfoPanel::creditsText{"Designed and developed by the Vellip team and everyone at Korlendaxis"};
const juce::String KXInfoPanel::rightsNoticeText{
    "Copyright Korlendaxis. Vellip is free software under the GNU General Public License, version 3."};

//==============================================================================
KXInfoPanel::KXHyperlinkButton::KXHyperlinkButton (const juce::String& caption, const juce::URL& address,
                                                   const juce::Drawable* normal, const juce::Drawable* highlighted)
    : juce::Button ({}), text (caption), url (address), normalImage (normal), overImage (highlighted)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

void KXInfoPanel::KXHyperlinkButton::clicked()
{
    // toString (true) includes the query parameters. An empty address leaves the click without any
    // effect.
    if (url.toString (true).isNotEmpty())
        url.launchInDefaultBrowser();
}

void KXInfoPanel::KXHyperlinkButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());

    // This panel gives every link the same drawable for both states, so hovering changes only the
    // opacity and the text alpha.
    const auto* image = shouldDrawButtonAsHighlighted ? overImage : normalImage;
    const auto opacity = shouldDrawButtonAsHighlighted ? 1.0f : dimmedImageOpacity;
    const auto textAlpha = shouldDrawButtonAsHighlighted ? juce::uint8{0xFF} : dimmedTextAlpha;

    if (image != nullptr)
    {
        // The icon box is nearly the full button width, centred horizontally in the upper part.
        // The caption sits in a strip below it.
        const auto imageWidth = 0.990654f * w;
        image->drawWithin (g, {(w - imageWidth) / 2.0f, 0.214864f * h, imageWidth, 0.391215f * h},
                           juce::RectanglePlacement::centred, opacity);
    }

    g.setColour (KXColours::whiteActiveText.withAlpha (textAlpha));
    g.setFont (KXFonts::bold (0.07f * h));
    g.drawText (text, juce::Rectangle<float> (0.0f, 0.76069f * h, w, 0.2f * h), juce::Justification::centred, true);
}

//==============================================================================
KXInfoPanel::KXInfoPanel()
    : juce::Button ({}), manualLink ("Manual", juce::URL (KXWebAddresses::helpCentre),
                                     KXImages::get ("info_manual_hover"), KXImages::get ("info_manual_hover")),
      videosLink ("Videos", juce::URL (KXWebAddresses::videos), KXImages::get ("info_youtube_hover"),
                  KXImages::get ("info_youtube_hover")),
      supportLink ("Support", juce::URL (KXWebAddresses::helpCentre), KXImages::get ("info_support_hover"),
                   KXImages::get ("info_support_hover")),
      websiteLink ("Website", juce::URL (KXWebAddresses::website), KXImages::get ("info_website_hover"),
                   KXImages::get ("info_website_hover")),
      forumLink ("Forum", juce::URL (KXWebAddresses::forum), KXImages::get ("info_forum_hover"),
                 KXImages::get ("info_forum_hover")),
      newsletterLink ("Join Us", juce::URL (KXWebAddresses::newsletter), KXImages::get ("info_email_hover"),
                      KXImages::get ("info_email_hover"))
{
    // The order here is the same left-to-right order that resized uses to place the links.
    for (auto* link : {&manualLink, &videosLink, &supportLink, &websiteLink, &forumLink, &newsletterLink})
        addAndMakeVisible (link);
}

void KXInfoPanel::resized()
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());

    // Example at W = 600: the row is about 563.6 wide starting near x 18.2. Each of the six cells
    // is about 93.9 wide. Each link is about 91.5 wide after a 1.2 margin on both sides, before
    // rounding.
    const auto rowWidth = 0.939347f * W;
    const auto rowX = (W - rowWidth) / 2.0f;
    const auto cellWidth = rowWidth / 6.0f;
    const auto cellMargin = 0.002f * W;

    const auto y = KXPixels::nearest (0.35f * H);
    // jmax keeps the width from going negative on a very narrow panel.
    const auto width = KXPixels::nearest (juce::jmax (cellWidth - 2.0f * cellMargin, 0.0f));
    const auto height = KXPixels::nearest (0.237368f * H);

    auto cell = 0;

    for (auto* link : {&manualLink, &videosLink, &supportLink, &websiteLink, &forumLink, &newsletterLink})
    {
        const auto x = KXPixels::nearest (rowX + static_cast<float> (cell++) * cellWidth + cellMargin);
        link->setBounds (x, y, width, height);
    }
}

void KXInfoPanel::paintButton (juce::Graphics& g, bool, bool)
{
    const auto W = static_cast<float> (getWidth());
    const auto H = static_cast<float> (getHeight());

    // Bands are cut from the top; each text sits at the bottom of its band.
    auto freeArea = getLocalBounds().toFloat();
    // removeFromTop never takes more than remains, so on a short panel the later bands shrink
    // toward zero height instead of spilling out.
    const auto band = [&freeArea, H] (float fraction) { return freeArea.removeFromTop (fraction * H); };

    g.setColour (KXColours::whiteActiveText);
    g.setFont (KXFonts::bold (0.0221f * H));
    g.drawText (productLine(), band (0.08943f), juce::Justification::centredBottom, true);

    // This is an unlabelled gap between the product line and the invitation.
    band (0.047383f);

    g.setFont (KXFonts::bold (0.0142f * H));
    g.drawText (invitationText, band (0.0931776f), juce::Justification::centredBottom, true);

    g.setColour (KXColours::whiteInactiveText);
    // The links text gets up to two lines. A minimum horizontal scale of 1.0 means the text is
    // never squashed sideways to fit.
    g.drawFittedText (linksText, wholePixels (band (0.045514f)), juce::Justification::centredBottom, 2, 1.0f);

    // The band is only skipped here. The links themselves are child buttons placed by resized.
    band (0.381963f); // the row of links

    g.drawFittedText (creditsText, wholePixels (band (0.0286916f)), juce::Justification::centredBottom, 2);
    g.drawFittedText (thanksText, wholePixels (band (0.0557944f)), juce::Justification::centredBottom, 2);

    // The logo and rights notice sit at fixed fractions of H rather than in the cut bands, which
    // together end near 0.742 of the height.
    const juce::Rectangle<float> logoArea{0.0f, 0.852997f * H, W, 0.03243f * H};

    if (auto* logo = KXImages::get ("info_korlendaxis_logo"))
        logo->drawWithin (g, logoArea, juce::RectanglePlacement::centred, 1.0f);

    // The rights notice has the last band of the page, below the logo, in the regular face.
    const juce::Rectangle<float> rightsArea{0.0f, logoArea.getBottom(), W, 0.0557944f * H};
    g.setColour (KXColours::whiteInactiveText);
    g.setFont (KXFonts::regular (0.0142f * H));
    g.drawFittedText (rightsNoticeText, wholePixels (rightsArea), juce::Justification::centredBottom, 2);

    // Separators between the links, fading in from left to right.
    for (int k = 0; k < 5; ++k)
    {
        // The alpha rises by 0x33 per separator: k = 0 gives 0x33 and k = 4 gives 0xFF.
        g.setColour (KXColours::blueTextInactive.withAlpha (static_cast<juce::uint8> (0x33 * (k + 1))));
        g.fillRect (juce::Rectangle<float> ((0.188869f + static_cast<float> (k) * 0.155084f) * W, 0.356953f * H, 1.0f,
                                            0.218401f * H));
    }
}
