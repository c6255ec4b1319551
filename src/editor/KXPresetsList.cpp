#include "editor/KXPresetsList.h"

#include "editor/KXPresetItem.h"
#include "foundation/KXColours.h"
#include "foundation/KXPixels.h"

namespace
{
constexpr float scrollBarOfWidth = 0.05f;
} // namespace

KXPresetsList::KXPresetsList (KXManager& instanceManager)
    : manager (instanceManager), library (instanceManager.libraryManager.get())
{
    setOpaque (true);

    listBox = std::make_unique<juce::ListBox> ("Presets List", this);
    listBox->setColour (juce::ListBox::backgroundColourId, KXColours::background);
    listBox->setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);

    auto& scrollBar = listBox->getViewport()->getVerticalScrollBar();
    scrollBar.setLookAndFeel (&scrollbarLAF);
    scrollBar.setMouseCursor (juce::MouseCursor::TopEdgeResizeCursor);
    addAndMakeVisible (*listBox);

    refresh();
    library->listeners.add (this);
}

KXPresetsList::~KXPresetsList()
{
    library->listeners.remove (this);
    listBox->getViewport()->getVerticalScrollBar().setLookAndFeel (nullptr);
    listBox.reset();
}

void KXPresetsList::refresh()
{
    {
        const juce::ScopedLock sl (library->libraryLock);
        names = library->presetNames;
    }

    listBox->updateContent();
    listBox->repaint();
}

//==============================================================================
int KXPresetsList::getNumRows()
{
    return names.size();
}

void KXPresetsList::paintListBoxItem (int, juce::Graphics&, int, int, bool) {}

juce::Component* KXPresetsList::refreshComponentForRow (int row, bool isRowSelected, juce::Component* existing)
{
    // Rows below the last preset stay empty: a row there would offer a star, a rename and a
    // delete for no preset at all.
    if (!juce::isPositiveAndBelow (row, names.size()))
    {
        delete existing;
        return nullptr;
    }

    auto* item = dynamic_cast<KXPresetItem*> (existing);

    if (item == nullptr)
    {
        delete existing;
        item = new KXPresetItem();

        // What a click leaves to run later holds the library weakly and the name by value: the
        // row and the list may be gone by then.
        const juce::WeakReference<KXLibraryManager> weakLibrary (library);

        item->onDelete = [weakLibrary] (const juce::String& name)
        {
            juce::MessageManager::callAsync (
                [weakLibrary, name]
                {
                    if (auto* target = weakLibrary.get())
                        target->removePreset (name);
                });
        };

        item->onRename = [weakLibrary] (const juce::String& oldName, const juce::String& newName)
        {
            // Run once the label's own handling of the edit is over: the refresh that follows
            // may rebuild the row.
            juce::MessageManager::callAsync (
                [weakLibrary, oldName, newName]
                {
                    if (auto* target = weakLibrary.get())
                        renamePreset (*target, oldName, newName);
                });
        };

        item->onFavourite = [this] (const juce::String& name) { library->setPresetFavorite (name); };
    }

    const auto name = names[row];
    item->show (name, library->isFactoryPreset (name), library->isPresetFavorite (name));

    if (item->highlighted != isRowSelected)
    {
        item->highlighted = isRowSelected;
        item->repaint();
    }

    return item;
}

void KXPresetsList::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    // Below the last row there is no preset to load. The name is copied: the load announces
    // itself, and the list takes a new copy of the names while the load still reads this one.
    if (juce::isPositiveAndBelow (row, names.size()))
    {
        const auto name = names[row];
        library->loadPresetWithName (name);
    }
}

//==============================================================================
void KXPresetsList::renamePreset (KXLibraryManager& library, const juce::String& oldName, const juce::String& newName)
{
    // An emptied name renames nothing; the row gets its name back.
    if (newName.isEmpty() || newName == oldName)
    {
        library.updatePresetList();
        return;
    }

    const auto failed = [&library, &newName]
    {
        library.manager.popupController.addPopupMessage (KXPopupType::presetSaveFailed, newName, nullptr, nullptr);
        library.updatePresetList();
    };

    // What the library announces waits until its lock is let go here, as in its own changes.
    const KXLibraryManager::AnnouncementsAfterLocks announcements (library);
    const juce::ScopedLock sl (library.libraryLock);
    const int row = library.presetNames.indexOf (oldName);

    if (row < 0)
    {
        failed();
        return;
    }

    const auto oldFile = library.getPresetFile (oldName);
    const auto newFile = library.getPresetFile (newName);
    const bool nameTaken = library.presetNames.contains (newName) || library.isFactoryPreset (newName) ||
                           (newFile.exists() && newFile != oldFile);

    library.renamePreset (row, newName);

    // The library itself reports a name that is taken.
    if (nameTaken)
        return;

    if (!library.presetNames.contains (newName) || library.presetNames.contains (oldName))
        failed();
}

//==============================================================================
void KXPresetsList::presetsListWasChanged()
{
    refresh();
}

void KXPresetsList::loadedPresetChanged (juce::String)
{
    refresh();
}

void KXPresetsList::favoritePresetChanged()
{
    refresh();
}

//==============================================================================
void KXPresetsList::paint (juce::Graphics& g)
{
    g.fillAll (KXColours::background);
}

void KXPresetsList::resized()
{
    listBox->setBounds (getLocalBounds());

    const int thickness = KXPixels::nearest (scrollBarOfWidth, getWidth());
    listBox->getViewport()->setScrollBarThickness (thickness >= 1 ? thickness
                                                                  : getLookAndFeel().getDefaultScrollbarWidth());
}
