#pragma once

#include "platform/FolderBrowser.h"

namespace boxmoor {

// The folder browser as a QFileDialog choosing an existing directory.
class GuiFolderBrowser final : public IFolderBrowser {
public:
    std::optional<QString> BrowseForFolder(const WindowRef& owner, const QString& title) override;
};

} // namespace boxmoor
