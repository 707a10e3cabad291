/*
 * Builds a flat list of an archive's files from its folder and file tables. Read opens the file,
 * loads the tables and then walks the folders, giving each one the next run of file records.
 * Damaged names are noted and passed over, while a folder that claims too many files ends the
 * walk. The entries hold views into the tables, so they are usable only as long as the catalog
 * keeps those tables.
 */
#include "engine/ArchiveCatalog.h"

#include "engine/ArchiveNode.h"
#include "engine/FileCrc.h"
#include "engine/TextCodec.h"

#include <new>

namespace boxmoor {
namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && CompareNames(a, b) == 0;
}

} // namespace

std::string CatalogEntry::Path() const {
    std::string path(folder);
    if (!path.empty())
        path += '\\';
    return path.append(name);
}

std::uint64_t CatalogEntry::PathLength() const {
    return folder.size() + (folder.empty() ? 0 : 1) + name.size();
}

HRESULT ArchiveCatalog::Read(std::u16string_view archivePath) {
    m_failure = Failure::None;
    m_file = PosixFile::OpenForRead(WideToNative(archivePath), &m_fileSize);
    if (!m_file.IsOpen())
        return Fail(Failure::CannotOpen, E_INVALIDARG);
    if (FAILED(m_tables.ReadHeader(m_file)))
        return Fail(Failure::NotAnArchive, E_FAIL);
    if (const HRESULT hr = m_tables.ReadBlock(m_file, m_fileSize); FAILED(hr)) {
        return hr == E_OUTOFMEMORY ? Fail(Failure::OutOfMemory, hr)
                                   : Fail(Failure::TablesDamaged, hr);
    }
    const format::ArchiveHeader& header = m_tables.Header();
    try {
        // The entries never outgrow this, as each file record yields at most one; a failed
        // allocation ends up in the handler below.
        m_entries.reserve(header.fileCount);
        std::uint64_t cursor = 0;
        for (std::uint32_t i = 0; i < header.folderCount; ++i) {
            const auto [path, fileCount] = m_tables.Folder(i);
            // Comparing with what is left avoids an overflow in cursor + fileCount. With 10 files
            // and cursor at 8, a folder claiming 3 fails because 3 > 2.
            if (fileCount > header.fileCount - cursor) {
                m_failedFolder = i;
                return Fail(Failure::FilesOverrun, E_FAIL);
            }
            if (path)
                m_folders.push_back({i, *path});
            else
                m_damage.push_back({CatalogDamage::Kind::FolderPath, i});
            // Runs for a folder without a readable path too: its files get no entry, but their
            // damaged names are still recorded, and cursor must move past them for the next folder
            // to start at its own files.
            for (std::uint64_t record = cursor; record < cursor + fileCount; ++record) {
                const FileRecordFields file = m_tables.File(record);
                if (!file.name) {
                    m_damage.push_back({CatalogDamage::Kind::FileName, record});
                    continue;
                }
                if (path) {
                    m_entries.push_back({record, *path, *file.name, file.dataOffset,
                                         file.storedSize, file.size, file.compression});
                }
            }
            cursor += fileCount;
        }
    } catch (const std::bad_alloc&) {
        return Fail(Failure::OutOfMemory, E_OUTOFMEMORY);
    }
    return S_OK;
}

// The first match in table order wins. The pointer leads into m_entries and holds only while that
// vector is unchanged.
const CatalogEntry* ArchiveCatalog::CrcDataFile() const {
    const std::string name = CrcDataFileName(Header().guid);
    for (const CatalogEntry& entry : m_entries) {
        if (SameName(entry.folder, "CRC") && SameName(entry.name, name))
            return &entry;
    }
    return nullptr;
}

} // namespace boxmoor
