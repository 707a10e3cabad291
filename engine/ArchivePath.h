#pragma once

#include "engine/ArchiveNode.h"
#include "engine/Result.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace boxmoor {

enum class PathCheck { Loose, Strict };

// The longest path a folder or file of the tree may have, in bytes without
// the leading separator ("a\b\name"), as long as a path on a Linux disk.
// It bounds the tree's depth (2,048 levels) and so what every walk and
// every listing of full paths may cost; a longer path is refused.
inline constexpr std::size_t kMaxPathLength = 4095;
// The length of pieces joined by single separators.
std::size_t JoinedLength(const std::vector<std::string_view>& pieces);
// The length of a file's path from its folder's (0 for the root).
inline std::size_t FilePathLength(std::size_t folderLength, std::size_t nameLength) {
    return folderLength == 0 ? nameLength : folderLength + 1 + nameLength;
}

// An archive path converted to ANSI and split at '\' and '/': the non-empty
// pieces before the last one, and the last piece as written (empty after a
// trailing separator). The pieces point into ansi, so the object stays put.
struct ArchivePath {
    ArchivePath() = default;
    ArchivePath(const ArchivePath&) = delete;
    ArchivePath& operator=(const ArchivePath&) = delete;

    std::string ansi;
    std::vector<std::string_view> folders;
    std::string_view last;

    // Every non-empty piece: the path read as a folder path.
    std::vector<std::string_view> AsFolder() const;
};

// E_INVALIDARG for an empty path, one without a leading separator, or (strict)
// one the ANSI code page cannot hold.
[[nodiscard]] HRESULT ParseArchivePath(std::u16string_view path, PathCheck check, ArchivePath& out);
// Splits an 8-bit folder path as the loader reads it from a table.
std::vector<std::string_view> SplitAnsiPath(std::string_view path);

// A name the tree accepts for a new child: not empty, not "." or "..".
bool IsAcceptableName(std::string_view name);
// An acceptable name without a folder separator, as a file record's must be.
bool IsAcceptableFileName(std::string_view name);

CArchiveFolderNode* FindFolder(CArchiveFolderNode& root,
                               const std::vector<std::string_view>& pieces);
CArchiveFileNode* FindFile(CArchiveFolderNode& root, const ArchivePath& path);
// Finds or creates every folder of pieces; E_INVALIDARG for an unacceptable
// name or a path longer than kMaxPathLength, E_OUTOFMEMORY when a node
// cannot be made.
[[nodiscard]] HRESULT CreateFolders(CArchiveFolderNode& root,
                                    const std::vector<std::string_view>& pieces,
                                    CArchiveFolderNode*& folder);

} // namespace boxmoor
