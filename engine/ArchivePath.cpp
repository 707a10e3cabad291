/*
 * Turns path text into name pieces and walks or extends the folder tree with them.
 * ParseArchivePath converts the wide text and splits it into folders and a last piece; the finders
 * follow such pieces down from the root, and CreateFolders adds those that are missing. The pieces
 * are views, not copies, so the text they were cut from must outlive them.
 */
#include "engine/ArchivePath.h"

#include "engine/TextCodec.h"

#include <algorithm>
#include <new>

namespace boxmoor {
namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Only A to Z are folded; all other characters must match exactly.
bool EqualFolded(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char16_t c) {
            return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
        };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

} // namespace

// Makes "\a\b" and "\a\b\" name the same folder: the last piece is added unless it is empty.
std::vector<std::string_view> ArchivePath::AsFolder() const {
    std::vector<std::string_view> pieces = folders;
    if (!last.empty())
        pieces.push_back(last);
    return pieces;
}

HRESULT ParseArchivePath(std::u16string_view path, PathCheck check, ArchivePath& out) {
    // The pieces point into out.ansi, so they are good only while that string is neither changed
    // nor moved.
    out.ansi = WideToAnsi(path);
    out.folders.clear();
    out.last = {};
    const std::string_view ansi = out.ansi;
    // Refuses text that the conversion to ANSI and back changes, which could otherwise name a
    // different entry.
    if (check == PathCheck::Strict && !EqualFolded(AnsiToWide(ansi), path))
        return E_INVALIDARG;
    if (ansi.empty() || !IsSeparator(ansi.front()))
        return E_INVALIDARG;

    std::size_t start = 1;
    for (;;) {
        std::size_t end = start;
        while (end < ansi.size() && !IsSeparator(ansi[end]))
            ++end;
        const std::string_view piece = ansi.substr(start, end - start);
        // What follows the last separator is never a folder here: "\a\\b\x.txt" gives a and b,
        // with x.txt as last. After a closing separator last is empty, and the result is still
        // S_OK.
        if (end == ansi.size()) {
            out.last = piece;
            return S_OK;
        }
        if (!piece.empty())
            out.folders.push_back(piece);
        start = end + 1;
    }
}

// Unlike ParseArchivePath, needs no leading separator and drops every empty piece, including one
// at the end.
std::vector<std::string_view> SplitAnsiPath(std::string_view path) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = start;
        while (end < path.size() && !IsSeparator(path[end]))
            ++end;
        if (end > start)
            pieces.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

bool IsAcceptableName(std::string_view name) {
    return !name.empty() && name != "." && name != "..";
}

// For names that were not cut from a path, such as those in file records, which may contain
// separators.
bool IsAcceptableFileName(std::string_view name) {
    return IsAcceptableName(name) && std::none_of(name.begin(), name.end(), IsSeparator);
}

CArchiveFolderNode* FindFolder(CArchiveFolderNode& root,
                               const std::vector<std::string_view>& pieces) {
    CArchiveFolderNode* folder = &root;
    for (const std::string_view piece : pieces) {
        folder = folder->FindSubfolder(piece);
        if (!folder)
            return nullptr;
    }
    return folder;
}

CArchiveFileNode* FindFile(CArchiveFolderNode& root, const ArchivePath& path) {
    CArchiveFolderNode* folder = FindFolder(root, path.folders);
    return folder ? folder->FindFile(path.last) : nullptr;
}

// Counts one separator between pieces and none in front: "ab" and "c" give 1 + 2 + 1 = 4.
std::size_t JoinedLength(const std::vector<std::string_view>& pieces) {
    std::size_t length = pieces.empty() ? 0 : pieces.size() - 1;
    for (const std::string_view piece : pieces)
        length += piece.size();
    return length;
}

// The length is checked before anything is made, but a later failure leaves the folders created so
// far in the tree, with folder at the deepest one reached. No pieces gives the root.
HRESULT CreateFolders(CArchiveFolderNode& root, const std::vector<std::string_view>& pieces,
                      CArchiveFolderNode*& folder) {
    folder = &root;
    if (JoinedLength(pieces) > kMaxPathLength)
        return E_INVALIDARG;
    for (const std::string_view piece : pieces) {
        if (CArchiveFolderNode* existing = folder->FindSubfolder(piece)) {
            folder = existing;
            continue;
        }
        if (!IsAcceptableName(piece))
            return E_INVALIDARG;
        NodeRef<CArchiveFolderNode> created(new (std::nothrow) CArchiveFolderNode);
        if (!created)
            return E_OUTOFMEMORY;
        created->name = std::string(piece);
        CArchiveFolderNode* raw = created.get();
        if (!folder->InsertSubfolder(std::move(created)))
            return E_UNEXPECTED;
        folder = raw;
    }
    return S_OK;
}

} // namespace boxmoor
