#include "standalone/KXStandaloneWindow.h"

#include "foundation/KXColours.h"

KXStandaloneWindow::KXStandaloneWindow (const juce::String& title)
    : juce::DocumentWindow (title, KXColours::background,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
}

KXStandaloneWindow::~KXStandaloneWindow()
{
    // The holder deletes the editor, which takes itself out of the window's content.
    holder.reset();
}

void KXStandaloneWindow::closeButtonPressed()
{
    juce::JUCEApplicationBase::quit();
}
