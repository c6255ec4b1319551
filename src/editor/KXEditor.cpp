#include "editor/KXEditor.h"

#include <algorithm>

#include "editor/KXMidiLearnMenu.h"
#include "engine/KXProcessor.h"
#include "foundation/KXColours.h"
#include "foundation/KXPixels.h"
#include "gui_kit/KXRightClick.h"

namespace
{
constexpr double aspectRatio = 4.0 / 3.0;

// Fractions of the monitor's usable height; the first is one unit in the last place below 0.3,
// so that a 1000-pixel monitor gives a minimum of 299.
constexpr float minimumHeightOfMonitor = 0.29999998f;
constexpr float maximumHeightOfMonitor = 0.95f;

// Layout fractions of the window's width or height.
constexpr float extraPanelTopOfHeight = 0.085f;
constexpr float marginOfWidth = 0.015f;
constexpr float headerOfHeight = 0.074999996f;
constexpr float controlPanelOfHeight = 0.262f;
constexpr float sequencerPanelOfHeight = 0.52f;
constexpr float menuItemOfHeight = 0.049999997f;

// Where the system reports no display the window still needs limits and a size.
const juce::Rectangle<int> fallbackMonitorArea{0, 0, 1920, 1080};

int truncatedFraction (float part, int size)
{
    return static_cast<int> (part * static_cast<float> (size));
}

int widthForHeight (int height)
{
    return juce::roundToInt (static_cast<double> (height) * aspectRatio);
}
} // namespace

KXEditor::KXEditor (KXProcessor& owner)
    : juce::AudioProcessorEditor (owner), processorRef (owner), manager (owner.manager)
{
    // The standalone program's own windows (its main window, menus, dialogs) take the product's
    // look too.
    if (juce::JUCEApplicationBase::isStandaloneApp())
        juce::Desktop::getInstance().setDefaultLookAndFeel (&defaultLAF);
    else
        setLookAndFeel (&defaultLAF);

    backgroundComponent = std::make_unique<KXBackgroundComponent>();
    addAndMakeVisible (*backgroundComponent);

    headerPanel = std::make_unique<KXHeaderPanel> (manager);
    addAndMakeVisible (*headerPanel);

    // The MIDI-learn menu is offered on the controls of these two panels only.
    controlPanel = std::make_unique<KXControlPanel> (manager);
    controlPanel->addMouseListener (this, true);
    addAndMakeVisible (*controlPanel);

    sequencerPanel = std::make_unique<KXSequencerPanel> (manager);
    addAndMakeVisible (*sequencerPanel);

    bottomPanel = std::make_unique<KXBottomPanel> (manager);
    bottomPanel->addMouseListener (this, true);
    addAndMakeVisible (*bottomPanel);

    libraryPanel = std::make_unique<KXLibraryPanel> (manager);
    addChildComponent (*libraryPanel);

    settingsPanel = std::make_unique<KXSettingsPanel> (manager);
    addChildComponent (*settingsPanel);

    infoPanel = std::make_unique<KXInfoPanel>();
    addChildComponent (*infoPanel);

    // The controller shows and hides itself as its messages come and go.
    addChildComponent (manager.popupController);

    setResizable (true, true);

    monitorArea = readMonitorArea();
    getConstrainer()->setFixedAspectRatio (aspectRatio);
    applySizeLimits (monitorArea.getHeight());

    editorHeightChanged (manager.editorHeight);

    popupMenu = std::make_unique<juce::PopupMenu>();
    popupLAF.sizeItemsToText = true;
    popupMenu->setLookAndFeel (&popupLAF);

    toolTipsActiveChanged (manager.toolTipsActive);
    showLibraryChanged (manager.showLibrary, false);

    // A window reopened while an extra panel is chosen shows that panel, as the header does.
    if (const auto panel = manager.extraPanel.load(); panel != KXExtraPanel::none)
        extraPanelChanged (panel);

    // Listening starts only now, so that the first sizing above does not count as a resize.
    addComponentListener (this);
    manager.listeners.add (this);
}

KXEditor::~KXEditor()
{
    endMomentaryRemixHeldByTheMouse();
    ancestorWatch.stop();
    setLookAndFeel (nullptr);

    if (&juce::Desktop::getInstance().getDefaultLookAndFeel() == &defaultLAF)
        juce::Desktop::getInstance().setDefaultLookAndFeel (nullptr);
    removeComponentListener (this);
    manager.listeners.remove (this);

    // An open menu would otherwise outlive its look-and-feel.
    if (unansweredMenus > 0)
        juce::PopupMenu::dismissAllActiveMenus();

    // The controller belongs to the manager and is shown again by the next window.
    removeChildComponent (&manager.popupController);
}

KXEditor::SizeLimits KXEditor::sizeLimitsForMonitorHeight (int monitorHeight)
{
    SizeLimits limits;
    limits.minimumHeight = truncatedFraction (minimumHeightOfMonitor, monitorHeight);
    limits.minimumWidth = widthForHeight (limits.minimumHeight);
    limits.maximumHeight = truncatedFraction (maximumHeightOfMonitor, monitorHeight);
    limits.maximumWidth = widthForHeight (limits.maximumHeight);
    return limits;
}

juce::Rectangle<int> KXEditor::usableAreaOf (const juce::Displays::Display* display)
{
    if (display != nullptr && !display->userArea.isEmpty())
        return display->userArea;

    return fallbackMonitorArea;
}

juce::Rectangle<int> KXEditor::readMonitorArea() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto bounds = getScreenBounds();

    // A window not sized yet overlaps no monitor, and the framework would then name the last one
    // it lists: the monitor at its corner holds it.
    return usableAreaOf (bounds.isEmpty() ? displays.getDisplayForPoint (bounds.getPosition())
                                          : displays.getDisplayForRect (bounds));
}

void KXEditor::applySizeLimits (int monitorHeight)
{
    const auto limits = sizeLimitsForMonitorHeight (monitorHeight);
    getConstrainer()->setSizeLimits (limits.minimumWidth, limits.minimumHeight, limits.maximumWidth,
                                     limits.maximumHeight);
}

// A window moved onto another monitor takes that monitor's limits at once: it shrinks if it no
// longer fits.
void KXEditor::applyMonitorArea (juce::Rectangle<int> area)
{
    if (area == monitorArea)
        return;

    monitorArea = area;
    applySizeLimits (area.getHeight());
    getConstrainer()->setBoundsForComponent (this, getBounds(), false, false, false, false);

    if (auto* topLevel = getTopLevelComponent())
        topLevel->repaint();
}

// A press that the window's end cuts short gets no release, so the remix it holds would go on
// playing: it ends here as the release would end it.
void KXEditor::endMomentaryRemixHeldByTheMouse()
{
    const auto& button = *controlPanel->momentaryButton;

    if (button.isMouseButtonDown() && !KXRightClick::wasIgnored (button))
        manager.sequencer->momentaryRemix (false);
}

void KXEditor::mouseDown (const juce::MouseEvent&) {}

void KXEditor::mouseDrag (const juce::MouseEvent&) {}

void KXEditor::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        showPopupForComponent (e);
}

void KXEditor::paint (juce::Graphics& g)
{
    g.fillAll (KXColours::whiteActiveText);
}

void KXEditor::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    backgroundComponent->setBounds (0, 0, w, h);
    manager.popupController.setBounds (0, 0, w, h);

    const int extraTop = KXPixels::nearest (extraPanelTopOfHeight, h);
    const juce::Rectangle<int> extraArea{0, extraTop, w, std::max (0, h - extraTop)};
    settingsPanel->setBounds (extraArea);
    infoPanel->setBounds (extraArea);
    libraryPanel->setBounds (extraArea);

    // The heights are fractions of the whole window, each cut to what the column has left.
    const int margin = KXPixels::nearest (marginOfWidth, w);
    juce::Rectangle<int> column{margin, margin, std::max (0, w - 2 * margin), std::max (0, h - 2 * margin)};
    headerPanel->setBounds (
        column.removeFromTop (std::min (column.getHeight(), KXPixels::nearest (headerOfHeight, h))));
    controlPanel->setBounds (
        column.removeFromTop (std::min (column.getHeight(), KXPixels::nearest (controlPanelOfHeight, h))));
    sequencerPanel->setBounds (
        column.removeFromTop (std::min (column.getHeight(), KXPixels::nearest (sequencerPanelOfHeight, h))));
    bottomPanel->setBounds (column);
}

// The editor's own bounds stay the same when the window that holds it moves, so every component
// it sits in is listened to as well.
void KXEditor::parentHierarchyChanged()
{
    ancestorWatch.watch (*this);
}

void KXEditor::componentMovedOrResized (juce::Component& component, bool, bool)
{
    if (&component != this && !ancestorWatch.isWatching (component))
        return;

    applyMonitorArea (readMonitorArea());

    // How the window's size reaches the host state and the next window.
    if (getHeight() != manager.editorHeight)
        manager.editorHeight = getHeight();
}

void KXEditor::editorHeightChanged (int height)
{
    const int maximumHeight = truncatedFraction (maximumHeightOfMonitor, readMonitorArea().getHeight());

    // No height from a damaged state may leave the window empty.
    const int h = height > 0 ? std::min (height, maximumHeight) : getConstrainer()->getMinimumHeight();
    setBounds (getX(), getY(), widthForHeight (h), h);
}

void KXEditor::extraPanelChanged (KXExtraPanel panel)
{
    const bool mainControls = panel == KXExtraPanel::none;
    settingsPanel->setVisible (panel == KXExtraPanel::settings);

    // Devices come and go while the panel is hidden (only the standalone program has any).
    if (panel == KXExtraPanel::settings)
        settingsPanel->refreshAudioDevices();
    controlPanel->setVisible (mainControls);
    sequencerPanel->setVisible (mainControls);
    bottomPanel->setVisible (mainControls);
    infoPanel->setVisible (panel == KXExtraPanel::info);
    libraryPanel->setVisible (manager.showLibrary);
}

void KXEditor::showLibraryChanged (bool show, bool focusName)
{
    controlPanel->setVisible (!show);
    sequencerPanel->setVisible (!show);
    bottomPanel->setVisible (!show);
    libraryPanel->setVisible (show);

    if (show)
        libraryPanel->prepareToShow (focusName);
}

// The tooltip window is shared, so the last window to report decides for them all.
void KXEditor::toolTipsActiveChanged (bool active)
{
    tooltipWindow->toolTipsActive = active;

    if (!active)
        tooltipWindow->hideTip();
}

void KXEditor::showPopupForComponent (const juce::MouseEvent& e)
{
    auto* clicked = e.eventComponent;

    // The inner part of a framework control (the text of a box or of a stepper) takes the press
    // without an ID of its own: the menu is that of the control around it.
    while (clicked != nullptr && clicked != this && clicked->getComponentID().isEmpty())
        clicked = clicked->getParentComponent();

    if (clicked == nullptr || clicked == this)
        return;

    // The framework places a menu on a display and has none to offer without one.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        return;

    const auto target = KXMidiLearnMenu::capture (clicked->getComponentID(), manager);
    KXMidiLearnMenu::fill (*popupMenu, target, manager);

    const auto options = juce::PopupMenu::Options()
                             .withTargetComponent (clicked)
                             .withMousePosition()
                             .withParentComponent (getTopLevelComponent())
                             .withStandardItemHeight (KXPixels::nearest (menuItemOfHeight, getHeight()));

    ++unansweredMenus;
    popupMenu->showMenuAsync (options,
                              [editor = juce::Component::SafePointer<KXEditor> (this), target] (int result)
                              {
                                  if (editor == nullptr)
                                      return;

                                  --editor->unansweredMenus;
                                  KXMidiLearnMenu::apply (result, target, editor->manager);
                              });
}
