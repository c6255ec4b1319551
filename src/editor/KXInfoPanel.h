#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The "about" page: product name and version, an invitation to the maker's help pages, a row of
    six links to them, credits, the maker's logo and rights notice. Everything but the links is
    painted. A button without a click action, so that clicks on the page stop here instead of
    reaching the panels beneath. */
class KXInfoPanel : public juce::Button
{
public:
    /** A link to one of the maker's web pages: an icon over a caption, dimmed until the mouse is
        over it. A link with an empty address does nothing. */
    class KXHyperlinkButton : public juce::Button
    {
    public:
        /** The images are owned elsewhere (KXImages) and may be null. */
        KXHyperlinkButton (const juce::String& caption, const juce::URL& address, const juce::Drawable* normal,
                           const juce::Drawable* highlighted);

        void clicked() override;
        void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        const juce::String text;
        const juce::URL url;
        const juce::Drawable* const normalImage;
        const juce::Drawable* const overImage;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXHyperlinkButton)
    };

    KXInfoPanel();

    void resized() override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    /** The credits line and the rights notice shown at the foot of the page. */
    static const juce::String creditsText;
    static const juce::String rightsNoticeText;

    KXHyperlinkButton manualLink;
    KXHyperlinkButton videosLink;
    KXHyperlinkButton supportLink;
    KXHyperlinkButton websiteLink;
    KXHyperlinkButton forumLink;
    KXHyperlinkButton newsletterLink;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXInfoPanel)
};
