#pragma once

#include "engine/ArchiveState.h"
#include "engine/SaveLayout.h"

#include <string>

namespace boxmoor {

// The CRC data file of a save: its node in the folder "CRC" while the save
// runs, and its content, written to a disk file in the private temporary
// folder before it is packed as the archive's last data.
class CrcDataFile {
public:
    CrcDataFile(ArchiveState& state, std::string name);

    const std::string& Name() const { return m_name; }
    const std::string& DiskPath() const { return m_diskPath; }

    // Adds the node (source CrcPending), replacing one of the same name.
    [[nodiscard]] HRESULT AddNode();
    void RemoveNode();
    CArchiveFileNode* Node() const;
    // count, namesLength, then one record per file in the layout's walk order.
    [[nodiscard]] HRESULT Write(const SaveLayout& layout);
    void DeleteDiskFile() const;

private:
    ArchiveState& m_state;
    std::string m_name;
    std::string m_diskPath;
};

// Drops the file of that name from the root's folder "CRC", if it is there.
void RemoveCrcFile(CArchiveFolderNode& root, const std::string& name);

// The folder where saves build the CRC data file: the process's private
// temporary folder, which the application hands over at start. With none set
// a save that writes a CRC data file fails.
void SetEngineTempFolder(std::string nativePath);
std::string EngineTempFolder();

} // namespace boxmoor
