#pragma once

#include "platform/WindowRef.h"

#include <QtCore/QString>

#include <optional>

namespace boxmoor {

// Asks the user for a disk folder. UI thread only. Nothing when the user
// cancels, or when there is nobody to ask (the console one never asks).
class IFolderBrowser {
public:
    virtual ~IFolderBrowser() = default;
    virtual std::optional<QString> BrowseForFolder(const WindowRef& owner,
                                                   const QString& title) = 0;
};

class ConsoleFolderBrowser final : public IFolderBrowser {
public:
    std::optional<QString> BrowseForFolder(const WindowRef& owner, const QString& title) override;
};

} // namespace boxmoor
