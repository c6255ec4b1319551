#pragma once

#include <memory>
#include <vector>

#include "engine/KXProcessor.h"
#include "foundation/KXStorage.h"
#include "manager/KXManager.h"
#include "support/KXTestHelpers.h"

namespace KXTest
{
/** One plug-in instance: the processor with its playhead and the manager it builds. */
struct Instance
{
    KXProcessor processor;
    KXManager& manager = processor.manager;

    KXLibraryManager& library() { return *manager.libraryManager; }
};

/** The kinds of the popups queued on a manager, oldest first, after posted requests arrived. */
inline std::vector<KXPopupType> popupTypes (KXManager& manager)
{
    pumpMessages();
    std::vector<KXPopupType> types;

    for (const auto& popup : manager.popupController.popups)
        types.push_back (popup->type);

    return types;
}

/** What the newest queued popup shows: its message, then the content of its text box if any. */
inline juce::String newestPopupText (KXManager& manager)
{
    pumpMessages();
    const auto& popups = manager.popupController.popups;

    if (popups.empty())
        return {};

    const auto& popup = *popups.back();
    return popup.label->getText() + (popup.textEditor != nullptr ? "|" + popup.textEditor->getText() : juce::String());
}

/** Answers the newest popup of a kind as its buttons would, and closes it. */
inline void answerPopup (KXManager& manager, KXPopupType type, int result)
{
    pumpMessages();
    manager.popupController.removeWithType (type, result);
}

/** Removes the preset folders, so that the next instance starts as on a fresh machine. */
inline void removePresetFolders()
{
    pumpMessages();
    KXStorage::getInstance().presetsFolder.getParentDirectory().deleteRecursively();
}
} // namespace KXTest
