#include "document/DocMessages.h"

namespace boxmoor {
namespace {

doc::FileAdded FileOf(const DOCFILEINFO& info) {
    return {ItemPath(info.path), info.compressedSize, info.uncompressedSize, info.compressionLevel};
}

} // namespace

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

DocEvent ToEvent(const DocNotification& n) {
    const ItemPath path(n.path);
    const ItemPath second(n.secondPath);
    switch (n.message) {
    case WM_DOC_FILEADDED:
        return FileOf(n.fileInfo);
    case WM_DOC_FILECHANGED:
        return doc::FileChanged{FileOf(n.fileInfo)};
    case WM_DOC_FOLDERADDED:
        return doc::FolderAdded{path};
    case WM_DOC_FOLDERCHANGED:
        return doc::FolderChanged{path};
    case WM_DOC_FILERENAMED:
        return doc::FileRenamed{path, second};
    case WM_DOC_FOLDERRENAMED:
        return doc::FolderRenamed{path, second};
    case WM_DOC_ITEMCOPIED:
        return doc::ItemCopied{path, second};
    case WM_DOC_FILEREMOVED:
        return doc::FileRemoved{path};
    case WM_DOC_FOLDERREMOVED:
        return doc::FolderRemoved{path};
    case WM_DOC_FILECUT:
    case WM_DOC_FILEUNCUT:
        return doc::FileCut{path, n.message == WM_DOC_FILECUT};
    case WM_DOC_FOLDERCUT:
    case WM_DOC_FOLDERUNCUT:
        return doc::FolderCut{path, n.message == WM_DOC_FOLDERCUT};
    case WM_DOC_RELOAD:
    case WM_DOC_MODIFIED:
        break;
    }
    return doc::Reload{};
}

} // namespace boxmoor
