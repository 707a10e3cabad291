#pragma once

#include "engine/ArchivePath.h"
#include "engine/ArchiveState.h"
#include "engine/IArchiveFile.h"

namespace boxmoor {

// The one implementation of IArchiveFile. The tree operations live here;
// loading, saving, extraction and streams have their own classes over the
// same ArchiveState.
class CArchiveFile final : public IArchiveFile {
public:
    CArchiveFile();
    ~CArchiveFile() override;

    HRESULT Advise(IArchiveProgressSink* sink, std::uint32_t* cookie) override;
    HRESULT Unadvise(std::uint32_t cookie) override;
    HRESULT New() override;
    HRESULT Open(std::u16string_view archivePath) override;
    HRESULT Close(std::intptr_t, std::intptr_t, std::intptr_t) override;
    HRESULT Save(std::u16string_view archivePath) override;
    HRESULT CreateFolder(std::u16string_view folderPath) override;
    HRESULT RemoveFolder(std::u16string_view folderPath) override;
    HRESULT AddFile(std::u16string_view filePath, std::u16string_view diskPath) override;
    HRESULT RemoveFile(std::u16string_view filePath) override;
    HRESULT MoveFile(std::u16string_view oldPath, std::u16string_view newPath) override;
    HRESULT CopyFile(std::u16string_view sourcePath, std::u16string_view targetPath) override;
    HRESULT MoveFolder(std::u16string_view oldPath, std::u16string_view newPath) override;
    HRESULT Reserved1(std::intptr_t) override;
    HRESULT Reserved2(std::intptr_t) override;
    HRESULT GetCompression(std::u16string_view filePath, std::int32_t* level) override;
    HRESULT SetCompression(std::u16string_view filePath, std::int32_t level) override;
    HRESULT GetFolderList(StringArrayPtr* folders) override;
    HRESULT GetSubfolders(std::u16string_view folderPath, StringArrayPtr* names) override;
    HRESULT GetFiles(std::u16string_view folderPath, StringArrayPtr* names) override;
    HRESULT ExtractToBuffer(std::u16string_view filePath, void* buffer, std::uint32_t bufferSize,
                            std::uint32_t* count) override;
    HRESULT ExtractToFile(std::u16string_view filePath, std::u16string_view diskPath) override;
    HRESULT ExtractToFolder(std::u16string_view filePath, CDiskDestination& destination,
                            std::u16string_view relativePath) override;
    HRESULT OpenFileStream(std::u16string_view filePath, IEntryStream** stream) override;
    HRESULT GetStoredSize(std::u16string_view filePath, std::uint32_t* high,
                          std::uint32_t* low) override;
    HRESULT GetSize(std::u16string_view filePath, std::uint32_t* high, std::uint32_t* low) override;
    HRESULT SetCancel(ArchiveBool cancel) override;
    HRESULT ClearCancel() override;
    HRESULT GetSourcePath(std::u16string_view filePath, std::u16string* path) override;
    HRESULT FolderExists(std::u16string_view folderPath) override;
    HRESULT FileExists(std::u16string_view filePath) override;
    HRESULT GetRetail() override;
    HRESULT GetDownload() override;
    HRESULT GetCrc() override;
    HRESULT SetRetail(ArchiveBool on) override;
    HRESULT SetDownload(ArchiveBool on) override;
    HRESULT SetCrc(ArchiveBool on) override;
    HRESULT SetGuid(GUID guid) override;
    HRESULT SetWriteCrcFile(ArchiveBool on) override;

private:
    void CloseStep();
    HRESULT MakeRoot();
    HRESULT LookUpFile(std::u16string_view filePath, PathCheck check, CArchiveFileNode*& file);
    HRESULT LookUpFolder(std::u16string_view folderPath, PathCheck check,
                         CArchiveFolderNode*& folder);
    // Creates the target's folders and checks its name is free.
    HRESULT PrepareFileTarget(std::u16string_view targetPath, CArchiveFolderNode*& folder,
                              std::string& name);

    ArchiveState m_state;
};

} // namespace boxmoor
