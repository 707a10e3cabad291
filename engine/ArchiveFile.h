/*
 * Declares the archive object that callers hold: a tree of folders and files inside one
 * ArchiveState, with calls to load, change, list, extract and save it. Callers name entries by
 * path text, and the private lookups stand between that text and the node pointers of the tree.
 * LoadArchive fills the same kind of state: it takes the flags from the header, builds the nodes
 * from the tables and leaves the data in the archive file. The loader's progress texts go out
 * through the broadcaster in that state, and its cancel flag is there too.
 */
#pragma once

#include "engine/ArchivePath.h"
#include "engine/ArchiveState.h"
#include "engine/IArchiveFile.h"
#include "engine/ThreadTurn.h"

namespace boxmoor {

// The one implementation of IArchiveFile. The tree operations live here;
// loading, saving, extraction and streams have their own classes over the
// same ArchiveState.
class CArchiveFile final : public IArchiveFile {
public:
    CArchiveFile();
    ~CArchiveFile() override;

    [[nodiscard]] HRESULT Advise(IArchiveProgressSink* sink, std::uint32_t* cookie) override;
    [[nodiscard]] HRESULT Unadvise(std::uint32_t cookie) override;
    [[nodiscard]] HRESULT New() override;
    // LoadArchive expects a new, empty tree and sets the state's archive file only after every
    // check has passed. It links children folder by folder, so a load that fails late can leave
    // part of a tree in the state it was given. A path that cannot be opened gives E_INVALIDARG
    // before any progress text is sent.
    [[nodiscard]] HRESULT Open(std::u16string_view archivePath) override;
    // Each load clears this first. It is then set just when the header or the table block is
    // refused; a cancelled load, a lack of memory or a duplicate name fails with it still empty,
    // so an empty value does not mean success.
    std::optional<CheckProblem> LastLoadProblem() const override { return m_state.loadProblem; }
    [[nodiscard]] HRESULT Save(std::u16string_view archivePath) override;
    [[nodiscard]] HRESULT CreateFolder(std::u16string_view folderPath) override;
    [[nodiscard]] HRESULT RemoveFolder(std::u16string_view folderPath) override;
    [[nodiscard]] HRESULT AddFile(std::u16string_view filePath, std::u16string_view diskPath,
                                  std::int32_t level, FileListing* added) override;
    [[nodiscard]] HRESULT RemoveFile(std::u16string_view filePath) override;
    [[nodiscard]] HRESULT MoveFile(std::u16string_view oldPath,
                                   std::u16string_view newPath) override;
    [[nodiscard]] HRESULT CopyFile(std::u16string_view sourcePath,
                                   std::u16string_view targetPath) override;
    [[nodiscard]] HRESULT DetachItem(std::u16string_view path, bool isFolder,
                                     DetachedItem* item) override;
    [[nodiscard]] HRESULT AttachItem(std::u16string_view path, const DetachedItem& item) override;
    [[nodiscard]] HRESULT MoveFolder(std::u16string_view oldPath,
                                     std::u16string_view newPath) override;
    [[nodiscard]] HRESULT SetCompression(std::u16string_view filePath, std::int32_t level) override;
    [[nodiscard]] std::optional<FileListing> Stat(std::u16string_view filePath) override;
    [[nodiscard]] HRESULT GetFolderList(StringArrayPtr* folders) override;
    [[nodiscard]] HRESULT GetSubfolders(std::u16string_view folderPath,
                                        StringArrayPtr* names) override;
    [[nodiscard]] HRESULT GetFiles(std::u16string_view folderPath, StringArrayPtr* names) override;
    [[nodiscard]] HRESULT GetFileListing(std::u16string_view folderPath,
                                         std::vector<FileListing>* files) override;
    [[nodiscard]] HRESULT ExtractToBuffer(std::u16string_view filePath, void* buffer,
                                          std::uint32_t bufferSize, std::uint32_t* count) override;
    [[nodiscard]] HRESULT ExtractToFile(std::u16string_view filePath,
                                        std::u16string_view diskPath) override;
    [[nodiscard]] HRESULT
    ExtractFilesToFolder(std::span<const FolderExtraction> files, CDiskDestination& destination,
                         const std::function<bool(std::size_t)>& beforeFile) override;
    [[nodiscard]] HRESULT OpenFileStream(std::u16string_view filePath,
                                         IEntryStream** stream) override;
    // The loader polls the flag before each folder and each file record and gives up with E_FAIL.
    // LoadArchive clears the flag as it starts, so a cancel set before that point does not stop
    // the load.
    void SetCancel(bool cancel) override;
    void ClearCancel() override;
    [[nodiscard]] HRESULT GetSourcePath(std::u16string_view filePath,
                                        std::u16string* path) override;
    [[nodiscard]] bool FolderExists(std::u16string_view folderPath) override;
    [[nodiscard]] bool FileExists(std::u16string_view filePath) override;
    // A load sets all three flags from the header, any nonzero value counting as true, before it
    // reads the table block. A load refused later has therefore already changed them in its state.
    [[nodiscard]] bool GetRetail() override;
    [[nodiscard]] bool GetDownload() override;
    [[nodiscard]] bool GetCrc() override;
    void SetRetail(bool on) override;
    void SetDownload(bool on) override;
    void SetCrc(bool on) override;
    void SetGuid(GUID guid) override;
    void SetWriteCrcFile(bool on) override;
    void SetCompressionThreads(std::uint32_t count) override;
    [[nodiscard]] HRESULT ReuseUnchanged(std::u16string_view archivePath,
                                         ReuseOutcome* outcome) override;
    // Other block sizes than the program's, for tests that need small ones.
    void SetDeflateBlocks(const DeflateBlocks& blocks) { m_state.deflateBlocks = blocks; }

    void SetTempFolder(std::string folder) { m_state.tempFolder = std::move(folder); }

private:
    void CloseStep();
    // The loader dereferences the state's root without a test, so a root has to exist before a
    // load starts.
    [[nodiscard]] HRESULT MakeRoot();
    // The pointer handed out is no reference: the tree owns the node, so it is good only while the
    // node stays in the tree or someone else holds a NodeRef to it.
    [[nodiscard]] HRESULT LookUpFile(std::u16string_view filePath, PathCheck check,
                                     CArchiveFileNode*& file);
    [[nodiscard]] HRESULT LookUpFolder(std::u16string_view folderPath, PathCheck check,
                                       CArchiveFolderNode*& folder);
    // Take the item out of the tree; the root stays (S_OK, nothing taken).
    [[nodiscard]] HRESULT TakeFolder(std::u16string_view folderPath,
                                     NodeRef<CArchiveFolderNode>& taken);
    [[nodiscard]] HRESULT TakeFile(std::u16string_view filePath, NodeRef<CArchiveFileNode>& taken);
    // Creates the target's folders and checks its name is free.
    [[nodiscard]] HRESULT PrepareFileTarget(std::u16string_view targetPath,
                                            CArchiveFolderNode*& folder, std::string& name);

    // Declared before m_turn, so it is built first and destroyed last; the state still exists
    // while m_turn is being destroyed.
    ArchiveState m_state;
    ThreadTurn m_turn;
};

} // namespace boxmoor
