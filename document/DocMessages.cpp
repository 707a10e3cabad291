#include "document/DocMessages.h"

namespace boxmoor {

DocMessage MessageOf(const DocEvent& event) {
    return std::visit(
        Overloaded{
            [](const doc::FileAdded&) { return WM_DOC_FILEADDED; },
            [](const doc::FileChanged&) { return WM_DOC_FILECHANGED; },
            [](const doc::FolderAdded&) { return WM_DOC_FOLDERADDED; },
            [](const doc::FolderChanged&) { return WM_DOC_FOLDERCHANGED; },
            [](const doc::FileRenamed&) { return WM_DOC_FILERENAMED; },
            [](const doc::FolderRenamed&) { return WM_DOC_FOLDERRENAMED; },
            [](const doc::ItemCopied&) { return WM_DOC_ITEMCOPIED; },
            [](const doc::FileRemoved&) { return WM_DOC_FILEREMOVED; },
            [](const doc::FolderRemoved&) { return WM_DOC_FOLDERREMOVED; },
            [](const doc::Reload&) { return WM_DOC_RELOAD; },
            [](const doc::FileCut& cut) { return cut.cut ? WM_DOC_FILECUT : WM_DOC_FILEUNCUT; },
            [](const doc::FolderCut& cut) {
                return cut.cut ? WM_DOC_FOLDERCUT : WM_DOC_FOLDERUNCUT;
            },
        },
        event);
}

} // namespace boxmoor
