#pragma once

#include <memory>

#include <juce_audio_processors/juce_audio_processors.h>

#include "editor/KXBackgroundComponent.h"
#include "editor/KXBottomPanel.h"
#include "editor/KXControlPanel.h"
#include "editor/KXHeaderPanel.h"
#include "editor/KXInfoPanel.h"
#include "editor/KXLibraryPanel.h"
#include "editor/KXSequencerPanel.h"
#include "editor/KXSettingsPanel.h"
#include "gui_kit/KXAncestorWatch.h"
#include "gui_kit/KXDefaultLAF.h"
#include "gui_kit/KXPopupLAF.h"
#include "gui_kit/KXTooltipWindow.h"
#include "manager/KXManager.h"

class KXProcessor;

/** The plug-in window of one instance: owns every panel, keeps a 4:3 window between limits taken
    from the monitor it is on, remembers its height in the manager, and switches between the main
    controls, the preset library and the two extra panels as the manager reports them. The
    manager's popup controller lies over the whole window; a right-click on a control of the
    control panel or the bottom panel opens the control's MIDI-learn menu.

    The processor creates a new editor each time the host opens the window; the standalone
    program keeps one for its whole run.
*/
class KXEditor : public juce::AudioProcessorEditor, public juce::ComponentListener, public KXManager::Listener
{
public:
    explicit KXEditor (KXProcessor& owner);
    ~KXEditor() override;

    /** Window size limits that follow from a monitor's usable height. */
    struct SizeLimits
    {
        int minimumWidth = 0;
        int minimumHeight = 0;
        int maximumWidth = 0;
        int maximumHeight = 0;
    };

    static SizeLimits sizeLimitsForMonitorHeight (int monitorHeight);

    /** A display's usable area, or a fixed full-HD area for no display or an empty one. */
    static juce::Rectangle<int> usableAreaOf (const juce::Displays::Display* display);

    /** The usable area of the display that holds the window (see usableAreaOf). Virtual so
        that the window can be tried on monitors it is not on; the constructor uses this one. */
    virtual juce::Rectangle<int> readMonitorArea() const;

    /** The monitor area whose limits are in force. */
    juce::Rectangle<int> getMonitorArea() const noexcept { return monitorArea; }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void parentHierarchyChanged() override;

    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    void editorHeightChanged (int height) override;
    void extraPanelChanged (KXExtraPanel panel) override;
    void showLibraryChanged (bool show, bool focusName) override;
    void toolTipsActiveChanged (bool active) override;

    KXProcessor& processorRef;
    KXManager& manager;

    /** One tooltip window for every open window of the process. */
    juce::SharedResourcePointer<KXTooltipWindow> tooltipWindow;
    KXDefaultLAF defaultLAF;

    // Each panel is an empty component holding its place until the panel itself is built.
    std::unique_ptr<KXHeaderPanel> headerPanel;
    std::unique_ptr<KXControlPanel> controlPanel;
    std::unique_ptr<KXSequencerPanel> sequencerPanel;
    std::unique_ptr<KXBottomPanel> bottomPanel;
    std::unique_ptr<KXInfoPanel> infoPanel;
    std::unique_ptr<KXLibraryPanel> libraryPanel;
    std::unique_ptr<KXSettingsPanel> settingsPanel;

    KXPopupLAF popupLAF;
    std::unique_ptr<juce::PopupMenu> popupMenu;
    std::unique_ptr<KXBackgroundComponent> backgroundComponent;

private:
    void showPopupForComponent (const juce::MouseEvent& e);
    void applySizeLimits (int monitorHeight);
    void applyMonitorArea (juce::Rectangle<int> area);
    void endMomentaryRemixHeldByTheMouse();

    juce::Rectangle<int> monitorArea;

    /** Menus shown and not yet answered: a menu's answer may arrive after the next one opened. */
    int unansweredMenus = 0;

    /** The components the editor sits in; a move of any of them moves the window on the screen. */
    KXAncestorWatch ancestorWatch{*this};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KXEditor)
};
