#include "engine/ArchiveSaver.h"

#include "engine/ArchiveFormat.h"
#include "engine/CrcDataFile.h"
#include "engine/FileCrc.h"
#include "engine/OutputFile.h"
#include "engine/Packer.h"
#include "engine/PieceProgress.h"
#include "engine/ProgressPhase.h"
#include "engine/ProgressTexts.h"
#include "engine/SaveLayout.h"
#include "engine/TextCodec.h"

#include <cstdio>
#include <new>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace boxmoor {
namespace {

// Makes a finished rename durable: the folder entry is flushed too.
void SyncFolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The body of a full save, from the tables to the completed core header.
class FullSaveWriter {
public:
    FullSaveWriter(ArchiveState& state, OutputFile& out, const GUID& saveGuid, CrcDataFile* crcFile)
        : m_state(state), m_progress(state.progress), m_out(out), m_saveGuid(saveGuid),
          m_crcFile(crcFile), m_packer(state, out) {}

    HRESULT Run();
    const SaveLayout& Layout() const { return m_layout; }

private:
    HRESULT BuildTables();
    HRESULT WriteHeaderAndTables();
    HRESULT PackFiles();
    HRESULT PackCrcDataFile();
    HRESULT PackOne(std::size_t index, CArchiveFileNode& node, bool asDisk);
    bool Cancelled() const { return m_state.Cancelled(); }

    ArchiveState& m_state;
    CArchiveProgressBroadcaster& m_progress;
    OutputFile& m_out;
    GUID m_saveGuid;
    CrcDataFile* m_crcFile;
    Packer m_packer;
    SaveLayout m_layout;
    std::uint64_t m_coreStart = 0;
};

HRESULT FullSaveWriter::Run() {
    if (m_crcFile && FAILED(m_crcFile->AddNode()))
        return E_FAIL;
    if (const HRESULT hr = BuildTables(); FAILED(hr))
        return hr;
    if (const HRESULT hr = WriteHeaderAndTables(); FAILED(hr))
        return hr;
    if (const HRESULT hr = PackFiles(); FAILED(hr))
        return hr;
    if (Cancelled())
        return E_FAIL;
    if (m_crcFile) {
        if (const HRESULT hr = PackCrcDataFile(); FAILED(hr))
            return hr;
    }
    m_progress.SetStatus(texts::kSavingUpdatedCoreHeader);
    m_progress.SetPos(98);
    m_progress.SetSubStatus({});
    m_progress.SetSubRange(0, 100);
    if (!m_out.WriteAt(m_coreStart, m_layout.CoreHeader().data(), m_layout.CoreHeader().size()))
        return E_OUTOFMEMORY;
    m_progress.SetPos(100);
    return S_OK;
}

HRESULT FullSaveWriter::BuildTables() {
    m_layout.Count(*m_state.root);
    m_progress.SetSubPos(100);
    m_progress.SetPos(1);
    m_progress.SetSubStatus(texts::kAllocatingHeader);
    if (!m_layout.Allocate() || Cancelled())
        return E_FAIL;

    m_progress.SetSubPos(100);
    m_progress.SetPos(2);
    m_progress.SetSubStatus(texts::kSortingFolders);
    m_progress.SetSubRange(
        0, static_cast<std::int32_t>(m_layout.FileCount() + m_layout.FolderCount()));
    m_layout.BuildTables(m_progress);

    m_progress.SetSubStatus(texts::kConnectingFolders);
    m_progress.SetSubRange(0, 100);
    m_progress.SetPos(3);
    if (Cancelled())
        return E_FAIL;
    m_layout.Connect();
    return S_OK;
}

HRESULT FullSaveWriter::WriteHeaderAndTables() {
    m_progress.SetSubPos(100);
    m_progress.SetPos(4);
    m_progress.SetSubPos(0);
    m_progress.SetStatus(texts::kSavingFileHeader);
    m_progress.SetSubStatus({});
    if (Cancelled())
        return E_FAIL;
    format::ArchiveHeader header;
    header.stringTableSize = static_cast<std::uint32_t>(m_layout.StringTable().size());
    header.folderCount = m_layout.FolderCount();
    header.fileCount = m_layout.FileCount();
    header.retail = m_state.retail ? 1 : 0;
    header.download = m_state.download ? 1 : 0;
    header.crc = m_state.crc ? 1 : 0;
    header.guid = m_saveGuid;
    std::byte bytes[format::kHeaderSize];
    format::WriteHeader(bytes, header);
    if (!m_out.Write(bytes, sizeof bytes))
        return E_OUTOFMEMORY;

    m_progress.SetPos(5);
    m_progress.SetStatus(texts::kSavingStringTable);
    m_progress.SetSubStatus({});
    if (!m_out.Write(m_layout.StringTable().data(), m_layout.StringTable().size()))
        return E_OUTOFMEMORY;

    m_coreStart = m_out.Position();
    m_progress.SetPos(6);
    m_progress.SetStatus(texts::kSavingCoreHeader);
    m_progress.SetSubStatus({});
    if (Cancelled())
        return E_FAIL;
    if (!m_out.Write(m_layout.CoreHeader().data(), m_layout.CoreHeader().size()))
        return E_OUTOFMEMORY;
    return S_OK;
}

HRESULT FullSaveWriter::PackOne(std::size_t index, CArchiveFileNode& node, bool asDisk) {
    const std::uint64_t dataOffset = m_out.Position();
    const std::u16string path = AnsiToWide(FullPath(node));
    std::uint64_t storedSize = 0;
    HRESULT hr = E_INVALIDARG;
    if (asDisk || node.source == EntrySource::Disk)
        hr = m_packer.PackDisk(node, path, storedSize);
    else if (node.source == EntrySource::Archive)
        hr = m_packer.PackArchive(node, path, storedSize);
    if (SUCCEEDED(hr))
        m_layout.SetFileRecord(index, dataOffset, storedSize, node.size);
    return hr;
}

HRESULT FullSaveWriter::PackFiles() {
    if (Cancelled())
        return E_FAIL;
    m_progress.SetPos(7);
    m_progress.SetStatus(texts::kSavingFiles);
    m_progress.SetSubStatus({});
    m_progress.SetSubRange(0, 100);
    const auto& files = m_layout.TableFiles();
    const std::uint64_t count = files.size();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (Cancelled())
            return E_FAIL;
        CArchiveFileNode& node = *files[i];
        if (node.source == EntrySource::CrcPending)
            continue;
        m_progress.SetSubPos(0);
        if (const HRESULT hr = PackOne(i, node, false); FAILED(hr))
            return hr;
        m_progress.SetSubPos(100);
        m_progress.SetPos(static_cast<std::int32_t>(91 * (i + 1) / count + 7));
    }
    return S_OK;
}

HRESULT FullSaveWriter::PackCrcDataFile() {
    if (const HRESULT hr = m_crcFile->Write(m_layout); FAILED(hr))
        return hr;
    CArchiveFileNode* node = m_crcFile->Node();
    const auto& files = m_layout.TableFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (files[i] == node)
            return PackOne(i, *node, true);
    }
    return E_FAIL;
}

void AdoptSavedRecords(ArchiveState& state, const SaveLayout& layout) {
    const std::vector<std::byte>& core = layout.CoreHeader();
    state.progress.SetSubRange(0, 100);
    state.progress.SetSubStatus(texts::kUpdatingInternalData);
    SubPosReporter report(state.progress);
    const auto& files = layout.TableFiles();
    const std::uint64_t count = files.size();
    for (std::size_t k = 0; k < files.size(); ++k) {
        const std::byte* record = core.data() + format::kFileRecordSize * k;
        CArchiveFileNode& node = *files[k];
        node.dataOffset = format::Get64(record + format::file_record::kDataOffset);
        node.storedSize = format::Get64(record + format::file_record::kStoredSize);
        node.source = EntrySource::Archive;
        node.storedLevel = node.level;
        report.Report(static_cast<std::int32_t>((k + 1) * 100 / count), k + 1 == count);
    }
}

} // namespace

HRESULT ArchiveSaver::Save(std::u16string_view targetPath) {
    m_state.cancel->store(false);
    const std::string target = WideToNative(targetPath);
    const PathKind kind = KindOfPath(target);
    if (kind == PathKind::Folder)
        return E_INVALIDARG;
    if (!m_state.modified && SameFile(m_state.archive.file, target))
        return UpdateHeader(target);
    return FullSave(target, kind != PathKind::Missing);
}

HRESULT ArchiveSaver::UpdateHeader(const std::string& target) {
    IArchiveProgress& progress = m_state.progress;
    BeginSavePhase(progress, texts::kGeneratingFileHeader, texts::kReadingFileHeader);

    PosixFile file = PosixFile::OpenForReadWrite(target);
    if (!file.IsOpen())
        return E_FAIL;
    std::byte bytes[format::kHeaderSize];
    const std::int64_t got = file.ReadAt(bytes, sizeof bytes, 0);
    if (got < 0)
        return E_FAIL;
    progress.SetSubPos(100);
    progress.SetPos(10);
    format::ArchiveHeader header;
    if (got != static_cast<std::int64_t>(sizeof bytes) || !format::ParseHeader(bytes, header))
        return E_FAIL;

    progress.SetPos(33);
    progress.SetSubPos(0);
    progress.SetSubStatus(texts::kUpdatingFileHeader);
    header.retail = m_state.retail ? 1 : 0;
    header.download = m_state.download ? 1 : 0;
    header.crc = m_state.crc ? 1 : 0;
    header.guid = m_state.headerGuid;
    format::WriteHeader(bytes, header);
    progress.SetPos(66);
    progress.SetSubPos(50);

    if (!file.WriteAllAt(bytes, sizeof bytes, 0))
        return E_OUTOFMEMORY;
    progress.SetPos(100);
    progress.SetSubPos(100);
    return S_OK;
}

HRESULT ArchiveSaver::FullSave(const std::string& target, bool replacing) {
    const GUID saveGuid = m_state.guidGiven ? m_state.givenGuid : GenerateRandomGuid();
    RemoveCrcFile(*m_state.root, CrcDataFileName(m_state.headerGuid));

    const std::string outputPath = replacing ? target + ".tmp" : target;
    OutputFile out;
    if (!out.Create(outputPath)) {
        m_state.progress.ShowError(std::u16string(texts::kSaveCreateFailedText) +
                                       NativeToWide(outputPath),
                                   texts::kFileCreateError);
        return E_FAIL;
    }
    BeginSavePhase(m_state.progress, texts::kGeneratingFileHeader, texts::kComputingCounts);

    std::optional<CrcDataFile> crcFile;
    if (m_state.writeCrcFile)
        crcFile.emplace(m_state, CrcDataFileName(saveGuid));
    FullSaveWriter writer(m_state, out, saveGuid, crcFile ? &*crcFile : nullptr);
    HRESULT hr = S_OK;
    try {
        hr = writer.Run();
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (SUCCEEDED(hr)) {
        m_state.headerGuid = saveGuid;
        m_state.givenGuid = saveGuid;
        // Replacing: the bytes reach the disk before the new name does, so a
        // crash leaves the old archive or the new one, never neither.
        if (!(replacing ? out.Sync() : out.Flush()))
            hr = E_OUTOFMEMORY;
    }
    out.Close();

    bool keepOutput = false;
    if (SUCCEEDED(hr) && replacing) {
        if (std::rename(outputPath.c_str(), target.c_str()) != 0) {
            hr = E_FAIL;
            keepOutput = true;
        } else {
            SyncFolderOf(target);
        }
    }
    if (crcFile) {
        if (FAILED(hr))
            crcFile->RemoveNode();
        crcFile->DeleteDiskFile();
    }
    if (FAILED(hr)) {
        if (!keepOutput)
            ::unlink(outputPath.c_str());
        return hr;
    }

    m_state.archive.Close();
    m_state.archive.file = PosixFile::OpenForRead(target, &m_state.archive.size);
    if (!m_state.archive.file.IsOpen()) {
        m_state.archive.Close();
        return E_INVALIDARG;
    }
    m_state.archive.path = target;
    AdoptSavedRecords(m_state, writer.Layout());
    m_state.modified = false;
    return S_OK;
}

} // namespace boxmoor
