/*
 * Wraps a real archive so that tests can step in between a document and its engine.
 * ForwardingArchive hands each call to the archive it made, with arguments and result unchanged. A
 * double derives from it, overrides what the test wants to steer and calls the base method to go
 * on. ArchiveWithHooks is such a double: it runs actions on the UI thread from inside an open or
 * an extraction, at a moment a test could otherwise hit only by chance.
 */
#pragma once

#include "engine/IArchiveFile.h"
#include "platform/UiThread.h"

#include <functional>
#include <memory>

namespace boxmoor::test {

// A real archive object behind a seam: doubles override the operations whose
// answers a test must choose and leave the rest to the archive.
class ForwardingArchive : public IArchiveFile {
public:
    // Each wrapper makes its own archive, so two of them share no content.
    ForwardingArchive() : m_inner(CreateArchiveFile()) {}

    // The sink is registered with the inner archive, so progress comes straight from there and
    // does not pass through a double's overrides.
    HRESULT Advise(IArchiveProgressSink* sink, std::uint32_t* cookie) override {
        return m_inner->Advise(sink, cookie);
    }
    HRESULT Unadvise(std::uint32_t cookie) override { return m_inner->Unadvise(cookie); }
    HRESULT New() override { return m_inner->New(); }
    HRESULT Open(std::u16string_view archivePath) override { return m_inner->Open(archivePath); }
    std::optional<CheckProblem> LastLoadProblem() const override {
        return m_inner->LastLoadProblem();
    }
    HRESULT Save(std::u16string_view archivePath) override { return m_inner->Save(archivePath); }
    HRESULT CreateFolder(std::u16string_view folderPath) override {
        return m_inner->CreateFolder(folderPath);
    }
    HRESULT RemoveFolder(std::u16string_view folderPath) override {
        return m_inner->RemoveFolder(folderPath);
    }
    HRESULT AddFile(std::u16string_view filePath, std::u16string_view diskPath, std::int32_t level,
                    FileListing* added) override {
        return m_inner->AddFile(filePath, diskPath, level, added);
    }
    HRESULT RemoveFile(std::u16string_view filePath) override {
        return m_inner->RemoveFile(filePath);
    }
    HRESULT DetachItem(std::u16string_view path, bool isFolder, DetachedItem* item) override {
        return m_inner->DetachItem(path, isFolder, item);
    }
    HRESULT AttachItem(std::u16string_view path, const DetachedItem& item) override {
        return m_inner->AttachItem(path, item);
    }
    HRESULT MoveFile(std::u16string_view oldPath, std::u16string_view newPath) override {
        return m_inner->MoveFile(oldPath, newPath);
    }
    HRESULT CopyFile(std::u16string_view sourcePath, std::u16string_view targetPath) override {
        return m_inner->CopyFile(sourcePath, targetPath);
    }
    HRESULT MoveFolder(std::u16string_view oldPath, std::u16string_view newPath) override {
        return m_inner->MoveFolder(oldPath, newPath);
    }
    HRESULT SetCompression(std::u16string_view filePath, std::int32_t level) override {
        return m_inner->SetCompression(filePath, level);
    }
    std::optional<FileListing> Stat(std::u16string_view filePath) override {
        return m_inner->Stat(filePath);
    }
    HRESULT GetFolderList(StringArrayPtr* folders) override {
        return m_inner->GetFolderList(folders);
    }
    HRESULT GetSubfolders(std::u16string_view folderPath, StringArrayPtr* names) override {
        return m_inner->GetSubfolders(folderPath, names);
    }
    HRESULT GetFiles(std::u16string_view folderPath, StringArrayPtr* names) override {
        return m_inner->GetFiles(folderPath, names);
    }
    HRESULT GetFileListing(std::u16string_view folderPath,
                           std::vector<FileListing>* files) override {
        return m_inner->GetFileListing(folderPath, files);
    }
    HRESULT ExtractToBuffer(std::u16string_view filePath, void* buffer, std::uint32_t bufferSize,
                            std::uint32_t* count) override {
        return m_inner->ExtractToBuffer(filePath, buffer, bufferSize, count);
    }
    HRESULT ExtractToFile(std::u16string_view filePath, std::u16string_view diskPath) override {
        return m_inner->ExtractToFile(filePath, diskPath);
    }
    // The callback goes in unchanged here. A double that wants to act between the files of a batch
    // wraps it, as ArchiveWithHooks does.
    HRESULT ExtractFilesToFolder(std::span<const FolderExtraction> files,
                                 CDiskDestination& destination,
                                 const std::function<bool(std::size_t)>& beforeFile) override {
        return m_inner->ExtractFilesToFolder(files, destination, beforeFile);
    }
    HRESULT OpenFileStream(std::u16string_view filePath, IEntryStream** stream) override {
        return m_inner->OpenFileStream(filePath, stream);
    }
    void SetCancel(bool cancel) override { m_inner->SetCancel(cancel); }
    void ClearCancel() override { m_inner->ClearCancel(); }
    HRESULT GetSourcePath(std::u16string_view filePath, std::u16string* path) override {
        return m_inner->GetSourcePath(filePath, path);
    }
    bool FolderExists(std::u16string_view folderPath) override {
        return m_inner->FolderExists(folderPath);
    }
    bool FileExists(std::u16string_view filePath) override { return m_inner->FileExists(filePath); }
    bool GetRetail() override { return m_inner->GetRetail(); }
    bool GetDownload() override { return m_inner->GetDownload(); }
    bool GetCrc() override { return m_inner->GetCrc(); }
    void SetRetail(bool on) override { m_inner->SetRetail(on); }
    void SetDownload(bool on) override { m_inner->SetDownload(on); }
    void SetCrc(bool on) override { m_inner->SetCrc(on); }
    void SetGuid(GUID guid) override { m_inner->SetGuid(guid); }
    void SetWriteCrcFile(bool on) override { m_inner->SetWriteCrcFile(on); }
    void SetCompressionThreads(std::uint32_t count) override {
        m_inner->SetCompressionThreads(count);
    }
    HRESULT ReuseUnchanged(std::u16string_view archivePath, ReuseOutcome* outcome) override {
        return m_inner->ReuseUnchanged(archivePath, outcome);
    }

private:
    // The inner archive knows nothing of the wrapper: a method it calls on itself runs its own
    // version and not a double's override. Being private, it is reached by doubles only through
    // the methods above.
    std::unique_ptr<IArchiveFile> m_inner;
};

// Runs a test's action on the UI thread (while the operation waits) before
// each Open or extraction reaches the archive.
class ArchiveWithHooks final : public ForwardingArchive {
public:
    HRESULT Open(std::u16string_view archivePath) override {
        RunOnUiThread(beforeOpen);
        // The qualified call matters: a plain Open would come back to this override without end.
        return ForwardingArchive::Open(archivePath);
    }
    // ExtractToBuffer and OpenFileStream have no hook; reads through them run no action.
    HRESULT ExtractToFile(std::u16string_view filePath, std::u16string_view diskPath) override {
        RunOnUiThread(beforeExtract);
        return ForwardingArchive::ExtractToFile(filePath, diskPath);
    }
    HRESULT ExtractFilesToFolder(std::span<const FolderExtraction> files,
                                 CDiskDestination& destination,
                                 const std::function<bool(std::size_t)>& beforeFile) override {
        // The batch is one call to the archive, so running the hook ahead of it would give one run
        // for all files. Inside the per-file callback, three files give three runs of
        // beforeExtract.
        return ForwardingArchive::ExtractFilesToFolder(files, destination, [&](std::size_t i) {
            // An absent callback means go on. The caller's is asked first and its answer kept, so
            // the hook runs even for a file it turned down, and cannot change the answer.
            const bool go = !beforeFile || beforeFile(i);
            RunOnUiThread(beforeExtract);
            return go;
        });
    }
    // Both hooks are read by the thread that runs the operation, so a test sets them before it
    // starts one. Left empty, they do nothing.
    std::function<void()> beforeOpen;
    std::function<void()> beforeExtract;

private:
    static void RunOnUiThread(const std::function<void()>& action) {
        // Calling an empty std::function throws std::bad_function_call, and without an action
        // there is no need to bring in the UI thread.
        if (action)
            SendToUiThread(action);
    }
};

} // namespace boxmoor::test
