#pragma once

#include "engine/Guid.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace boxmoor {

class IScriptMessages;

// Folder flags of an import.
enum ScriptFolderFlags : std::uint32_t {
    // Files that lie directly in the folder are imported.
    kFolderFiles = 1,
    // Every subfolder, at any depth, imports its files.
    kFolderFolders = 2,
};

struct ScriptFolderEntry {
    std::u16string path; // absolute disk folder ending in '/'
    std::uint32_t flags = 0;
    std::optional<std::int32_t> level; // from a "Level:N" item
};

struct ScriptExtensionEntry {
    std::u16string extension; // without its dot; empty matches files without one
    bool include = false;
};

struct ScriptExtensionLevel {
    std::u16string extension;
    std::int32_t level = 0;
};

struct ScriptFileEntry {
    std::u16string path; // relative to the script folder
    bool include = false;
};

// A folder at which an import starts. The disk is walked under the path as
// the entry wrote it; the archive folder is named after the lower-case form.
struct ScriptRoot {
    std::u16string diskPath;
    std::u16string lowered;
};

// A parsed archive script (.Arch00s, version 2), and also the import request
// of dropped and pasted files: which folders to walk with which flags, which
// single files to add or drop, which extensions to take, the archive-wide
// settings and where to save the result.
//
// Disk paths use '/'; scripts may write '\' as well.
class CArchiveScript {
public:
    static constexpr std::int32_t kVersion = 2;

    // Every member starts at its Reset value.
    void Reset();

    // Reads a script into an object fresh from Reset. False for a file that
    // cannot be read, is not UTF-16 LE text with its byte-order mark, or is
    // not of version 2; only the version check reports through messages.
    bool Parse(std::u16string_view scriptPath, IScriptMessages& messages);

    void AddFolderEntry(std::u16string_view folderPath, std::uint32_t flags,
                        std::optional<std::int32_t> level = std::nullopt);
    void AddFileEntry(std::u16string_view relativePath, bool include);

    // The flags of the first folder entry for this folder (ending in '/'),
    // compared without regard to letter case; flags untouched when none.
    bool FindFolderFlags(std::u16string_view folderPath, std::uint32_t& flags) const;

    // Whether a file of a flagged folder is imported, by its extension.
    bool IsFileIncluded(std::u16string_view filePath) const;

    // Levels given to imported files. A folder takes the level of the nearest
    // folder entry, itself or one it lies in, that has a "Level:N" item
    // (found); otherwise the default level. A file takes its extension's
    // level from "Extension Level" unless the priority is the folder's and
    // its folder found one; without either, the folder's (or default) level.
    std::int32_t GetFolderLevel(std::u16string_view folderPath, bool& found) const;
    std::int32_t GetFileLevel(std::u16string_view filePath, std::int32_t folderLevel,
                              bool folderFound) const;
    // A "File Include" entry: its extension's level, else the default.
    std::int32_t GetFileEntryLevel(std::u16string_view relativePath) const;

    // Builds the root list from the folder entries: sorted by their lower-case
    // text, duplicates dropped, and of two neighbours where one lies inside
    // the other the inner one dropped. The neighbours are walked once, from
    // the end, so with several listed folders inside one listed folder only
    // the first of them goes; the others stay roots of their own.
    void PrepareRoots();

    // The archive folder, relative to the import's destination, that a root
    // is imported into: its lower-case text (or, with keepCase, its text as
    // on disk) without the script folder, with archive separators.
    std::u16string RootArchiveFolder(const ScriptRoot& root, bool keepCase = false) const;

    const std::u16string& ScriptFolder() const { return m_scriptFolder; }
    // Drop imports name archive folders relative to the folder they came from.
    void SetScriptFolder(std::u16string_view folder) { m_scriptFolder = folder; }
    const std::u16string& OutputPath() const { return m_outputPath; }
    std::int32_t DefaultLevel() const { return m_defaultLevel; }
    std::int32_t CompressionPriority() const { return m_compressionPriority; }
    bool DefaultExtensionInclude() const { return m_defaultExtensionInclude; }
    bool Download() const { return m_download; }
    bool Retail() const { return m_retail; }
    bool Crc() const { return m_crc; }
    bool HasGuid() const { return m_hasGuid; }
    const GUID& Guid() const { return m_guid; }
    bool WriteCrcFile() const { return m_writeCrcFile; }
    bool ApplyArchiveSettings() const { return m_applyArchiveSettings; }
    void SetApplyArchiveSettings(bool apply) { m_applyArchiveSettings = apply; }

    const std::vector<ScriptRoot>& Roots() const { return m_roots; }
    const std::vector<ScriptFolderEntry>& FolderEntries() const { return m_folderEntries; }
    const std::vector<ScriptExtensionEntry>& ExtensionEntries() const { return m_extensionEntries; }
    const std::vector<ScriptFileEntry>& FileEntries() const { return m_fileEntries; }
    const std::vector<ScriptExtensionLevel>& ExtensionLevels() const { return m_extensionLevels; }

private:
    const ScriptExtensionLevel* FindExtensionLevel(std::u16string_view filePath) const;

    std::u16string m_scriptFolder;
    std::u16string m_outputPath;
    std::int32_t m_defaultLevel = 0;
    std::int32_t m_compressionPriority = 1;
    bool m_defaultExtensionInclude = true;
    bool m_download = false;
    bool m_retail = false;
    bool m_crc = true;
    bool m_hasGuid = false;
    GUID m_guid;
    bool m_writeCrcFile = true;
    bool m_applyArchiveSettings = false;
    std::vector<ScriptRoot> m_roots;
    std::vector<ScriptFolderEntry> m_folderEntries;
    std::vector<ScriptExtensionEntry> m_extensionEntries;
    std::vector<ScriptFileEntry> m_fileEntries;
    std::vector<ScriptExtensionLevel> m_extensionLevels;
};

} // namespace boxmoor
