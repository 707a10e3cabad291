/*
 * Answers each folder question with nothing, as if the user cancelled.
 */
#include "platform/FolderBrowser.h"

namespace boxmoor {

std::optional<QString> ConsoleFolderBrowser::BrowseForFolder(const WindowRef&, const QString&) {
    return std::nullopt;
}

} // namespace boxmoor
