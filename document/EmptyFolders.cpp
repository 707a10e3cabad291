#include "document/EmptyFolders.h"

#include "engine/IArchiveFile.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace boxmoor {

std::size_t CountFoldersWithoutFiles(IArchiveFile& archive) {
    StringArrayPtr folders;
    if (FAILED(archive.GetFolderList(&folders)) || !folders)
        return 0;
    // Every folder that holds a file, and every folder on its way up: paths
    // as the list spells them, so no case folding is needed.
    std::unordered_set<std::u16string_view> holding;
    for (const std::u16string& folder : *folders) {
        StringArrayPtr files;
        if (FAILED(archive.GetFiles(folder, &files)) || !files || files->empty())
            continue;
        // "\a\b\" goes up to "\a\", then "\", the last.
        std::u16string_view path = folder;
        while (holding.insert(path).second && path.size() > 1)
            path = path.substr(0, path.rfind(u'\\', path.size() - 2) + 1);
    }
    const std::size_t belowRoot = folders->size() - 1;
    const std::size_t holdingBelowRoot = holding.size() - (holding.contains(u"\\") ? 1 : 0);
    return belowRoot - holdingBelowRoot;
}

} // namespace boxmoor
