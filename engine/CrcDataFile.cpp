/*
 * Builds a save's CRC data file in two steps: a pending node goes into the archive tree first, and
 * the content is written to disk later, from the layout's file walk. Write finds that node again
 * by name to recognise its own record. The fallback temporary folder is shared by the whole
 * process behind a mutex, and each object fixes its disk path when constructed.
 */
#include "engine/CrcDataFile.h"

#include "engine/ArchiveFormat.h"
#include "engine/ArchivePath.h"
#include "engine/OutputFile.h"
#include "engine/ProgressPhase.h"
#include "engine/ProgressTexts.h"

#include <mutex>
#include <new>
#include <string>

#include <unistd.h>

namespace boxmoor {
namespace {

constexpr std::string_view kCrcFolder = "CRC";

// bytes is at most 4, the buffer's size, and higher bits of value are dropped: 0x1234 in 2 bytes
// comes out as 34 12.
void PutLittleEndian(OutputFile& out, std::uint64_t value, int bytes) {
    std::byte buffer[4];
    for (int i = 0; i < bytes; ++i)
        buffer[i] = static_cast<std::byte>(value >> (8 * i));
    out.Write(buffer, static_cast<std::size_t>(bytes));
}

std::mutex& TempFolderLock() {
    static std::mutex lock;
    return lock;
}

std::string& TempFolder() {
    static std::string folder;
    return folder;
}

} // namespace

void SetEngineTempFolder(std::string nativePath) {
    const std::lock_guard guard(TempFolderLock());
    TempFolder() = std::move(nativePath);
}

std::string EngineTempFolder() {
    const std::lock_guard guard(TempFolderLock());
    return TempFolder();
}

void RemoveCrcFile(CArchiveFolderNode& root, const std::string& name) {
    if (CArchiveFolderNode* folder = root.FindSubfolder(kCrcFolder)) {
        if (CArchiveFileNode* file = folder->FindFile(name))
            folder->DetachFile(file);
    }
}

CrcDataFile::CrcDataFile(ArchiveState& state, std::string name)
    : m_state(state), m_name(std::move(name)) {
    // The state's own folder wins over the process-wide one. With neither, m_diskPath stays empty
    // and DeleteDiskFile does nothing.
    if (const std::string folder =
            m_state.tempFolder.empty() ? EngineTempFolder() : m_state.tempFolder;
        !folder.empty())
        m_diskPath = folder + '/' + m_name;
}

HRESULT CrcDataFile::AddNode() {
    BeginSavePhase(m_state.progress, texts::kAddingCrcFile, texts::kCheckingExistingFile);

    CArchiveFolderNode* folder = nullptr;
    if (FAILED(CreateFolders(*m_state.root, {kCrcFolder}, folder)))
        return E_FAIL;
    RemoveCrcFile(*m_state.root, m_name);
    NodeRef<CArchiveFileNode> node = CArchiveFileNode::Make(m_name);
    if (!node)
        return E_FAIL;
    node->source = EntrySource::CrcPending;
    node->diskPath = DiskOrigin(m_diskPath);
    return folder->InsertFile(std::move(node)) ? S_OK : E_FAIL;
}

// Looked up afresh on each call, so it gives null once the node is removed.
CArchiveFileNode* CrcDataFile::Node() const {
    CArchiveFolderNode* folder = m_state.root->FindSubfolder(kCrcFolder);
    return folder ? folder->FindFile(m_name) : nullptr;
}

void CrcDataFile::RemoveNode() {
    RemoveCrcFile(*m_state.root, m_name);
}

HRESULT CrcDataFile::Write(const SaveLayout& layout) {
    BeginSavePhase(m_state.progress, texts::kGeneratingCrcFile, texts::kWritingHeader);

    OutputFile out;
    if (m_diskPath.empty() || !out.Create(m_diskPath))
        return E_FAIL;
    PutLittleEndian(out, layout.FileCount(), 4);
    PutLittleEndian(out, layout.NamesLength(), 4);
    const CArchiveFileNode* self = Node();
    for (const CArchiveFileNode* file : layout.WalkFiles()) {
        // The path is stored without its first character, the backslash: "\a.txt" gives a length
        // of 5, five characters and a 4-byte CRC, 11 bytes in all.
        const std::string path = FullPath(*file).substr(1);
        if (path.size() > 0xFFFF)
            return E_FAIL; // a record cannot hold so long a path
        PutLittleEndian(out, path.size(), 2);
        out.Write(path.data(), path.size());
        // The file cannot hold the CRC of its own content, which the value itself would change, so
        // its own record gets 0, as do all records when m_state.crc is off.
        PutLittleEndian(out, (file == self || !m_state.crc) ? 0 : file->crcValue, 4);
    }
    return out.Flush() ? S_OK : E_OUTOFMEMORY;
}

void CrcDataFile::DeleteDiskFile() const {
    if (!m_diskPath.empty())
        ::unlink(m_diskPath.c_str());
}

} // namespace boxmoor
