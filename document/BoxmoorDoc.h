#pragma once

#include "document/ArchiveEditor.h"
#include "document/ArchiveExtractor.h"
#include "document/ArchiveListing.h"
#include "document/ArchiveSession.h"
#include "document/CopyWatcher.h"
#include "document/CutMarks.h"
#include "document/Document.h"
#include "document/DocumentCore.h"
#include "document/EditApplier.h"
#include "document/FolderNavigation.h"
#include "document/ImportReport.h"
#include "document/Importer.h"
#include "document/InProcTransfer.h"
#include "document/OpenedCopies.h"
#include "document/UndoHistory.h"
#include "engine/IArchiveFile.h"
#include "engine/Result.h"
#include "platform/WindowRef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace boxmoor {

class CArchiveScript;
class CProgressContext;

// The one archive document: owns the archive object for its whole life,
// keeps what the views share (current folder, history, cut marks), runs the
// long archive operations behind the progress runner and reports every
// change to the views. The work is done by its parts (navigation, cut
// marks, listing, editor, importer, extractor, opened copies), which it owns
// and which its methods hand on to.
//
// Paths: archive paths are '\' separated and begin with '\' ('/' accepted on
// input), compared without regard to letter case. Disk paths are native.
class CBoxmoorDoc : public CDocument, private IDocumentCore {
public:
    // Talks to the user and reads its run through services (console or
    // window; the application builds them). A copy of an item that its
    // program saved counts as saved once its writes have been quiet for
    // copySettleTime.
    explicit CBoxmoorDoc(DocumentServices services,
                         std::chrono::milliseconds copySettleTime = CCopyWatcher::kSettleTime);
    // A document over the given archive object (tests give doubles); each
    // Open loads into a new archive object from makeArchive.
    using ArchiveFactory = std::function<std::unique_ptr<IArchiveFile>()>;
    CBoxmoorDoc(DocumentServices services, std::unique_ptr<IArchiveFile> archive);
    CBoxmoorDoc(DocumentServices services, ArchiveFactory makeArchive);
    ~CBoxmoorDoc() override;

    IArchiveFile* GetArchive() const override { return m_pArchive.get(); }
    const DocumentServices& Services() const override { return CDocument::Services(); }
    // A new session begins with every New and Open (see ArchiveSession).
    std::weak_ptr<ArchiveSession> GetArchiveSession() const { return m_session; }

    // Posted WM_DOC_MODIFIED goes here; none by default (batch runs).
    void SetFrame(IDocFrame* frame) { m_frame = frame; }
    IDocFrame* GetFrame() const { return m_frame; }
    // Queues the call for the UI thread; it runs with the frame the document
    // has then, and not at all when the document is gone or has none.
    void PostToFrame(std::function<void(IDocFrame&)> call);
    // Back or Next with nowhere to go sounds this; nothing by default.
    void SetBeepHandler(std::function<void()> beep) {
        m_navigation.SetBeepHandler(std::move(beep));
    }

    // Lifecycle. The application normally calls the CDocument entry points
    // (NewDocumentFile, OpenDocumentFile, SaveDocumentFile), which run these.
    // A load that fails shows "Load Error" (not when silent) with the
    // reason the archive gave, stores the failure as the application's
    // result code and leaves the document as it was (archive, title, path,
    // modified flag, folder, history); OnOpenDocument then still returns
    // true. A file that cannot be read at
    // all gives false ("Cannot open file", not when silent) and leaves the
    // document as it was.
    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    bool OnSaveDocument(const QString& path) override;
    void OnCloseDocument() override;
    // Also offers the copies that their programs saved (see OpenItem).
    void OnIdle() override;
    // Build mode's save: the result of the save, E_ABORT after Cancel. Leaves
    // title, modified flag and views alone.
    [[nodiscard]] HRESULT SaveToPath(const QString& path, const WindowRef& owner);
    // The same for a build that reuses what the archive at path holds of
    // unchanged disk files (IArchiveFile::ReuseUnchanged); outcome tells
    // whether it could.
    [[nodiscard]] HRESULT UpdateAtPath(const QString& path, const WindowRef& owner,
                                       ReuseOutcome& outcome);

    // Also posts WM_DOC_MODIFIED to the frame.
    void SetModifiedFlag(bool modified) override;

    // Navigation.
    const QString& GetCurrentFolder() const { return m_navigation.GetCurrentFolder(); }
    void NavigateTo(const QString& folder) { m_navigation.NavigateTo(folder); }
    bool GoBack() { return m_navigation.GoBack(); }
    bool GoForward() { return m_navigation.GoForward(); }
    bool GoUp() { return m_navigation.GoUp(); }
    bool CanGoBack() const { return m_navigation.CanGoBack(); }
    bool CanGoForward() const { return m_navigation.CanGoForward(); }
    bool IsInCurrentFolder(const QString& path) const {
        return m_navigation.IsInCurrentFolder(path);
    }
    bool StripCurrentFolder(QString& path) const { return m_navigation.StripCurrentFolder(path); }

    // Cut marks.
    void MarkCut(const QStringList& files, const QStringList& folders) {
        AsOneOperation([&] { m_cutMarks.MarkCut(files, folders); });
    }
    void ClearCut(const QStringList& files, const QStringList& folders) {
        AsOneOperation([&] { m_cutMarks.ClearCut(files, folders); });
    }
    bool IsFileCut(const QString& path) const { return m_cutMarks.IsFileCut(path); }
    bool IsFolderCut(const QString& path) const { return m_cutMarks.IsFolderCut(path); }

    // Listing services (see CArchiveListing).
    using FolderCallback = CArchiveListing::FolderCallback;
    using FileCallback = CArchiveListing::FileCallback;
    bool EnumCurrentSubfolders(const FolderCallback& callback) const {
        return m_listing.EnumCurrentSubfolders(callback);
    }
    bool EnumAllFolders(const FolderCallback& callback) const {
        return m_listing.EnumAllFolders(callback);
    }
    bool EnumCurrentFiles(const FileCallback& callback) const {
        return m_listing.EnumCurrentFiles(callback);
    }
    doc::FileAdded ReadFileInfo(const QString& path) const { return m_listing.ReadFileInfo(path); }
    bool CollectFiles(QStringList& out, const QString& folder, const QString& base,
                      int* folderCount) const {
        return m_listing.CollectFiles(out, folder, base, folderCount);
    }
    bool CollectAllFiles(QStringList& out) const { return m_listing.CollectAllFiles(out); }

    void NotifyViews(DocEvent event) override;
    ViewNotifier& Notifier() override { return m_notifier; }

    // Import. The request's paths and the source folder are disk paths.
    [[nodiscard]] virtual HRESULT ImportFiles(const QString& destFolder,
                                              const QString& sourceFolder, CArchiveScript& request,
                                              ReplaceExisting replace = ReplaceExisting::Ask) {
        return m_importer.ImportFiles(destFolder, sourceFolder, request, replace);
    }
    // Files and folders a file manager dropped or pasted, as URIs, into
    // destFolder: folders with everything below them, through the replace
    // question; files that the folder holds already stay as they are. One
    // import per disk folder the items lie in, so that each lands under its
    // own name. Refuses everything, with a message and E_INVALIDARG, when
    // an item is not a local file or folder that exists.
    [[nodiscard]] HRESULT ImportDiskItems(const QString& destFolder, const QList<QUrl>& items) {
        return m_importer.ImportDiskItems(destFolder, items);
    }
    [[nodiscard]] virtual HRESULT BuildFromScript(const QString& destFolder, CArchiveScript& script,
                                                  const WindowRef& owner) {
        return m_importer.BuildFromScript(destFolder, script, owner);
    }
    virtual void ApplyScriptSettings(const CArchiveScript& script) {
        m_importer.ApplyScriptSettings(script);
    }
    // What the last import or build could not add (a name the archive
    // cannot hold, for one), what it noted and what it took from the disk.
    // ImportFiles has shown what it could not add in one message already; a
    // build leaves telling to its caller.
    const ImportReport& LastImportReport() const { return m_importer.LastImportReport(); }

    // Editing. Each accepted change is reported to the views at once and
    // marks the document modified; what the archive refuses changes nothing.
    //
    // Creates a folder under parent (a folder path) with name made free
    // first; name comes back as the folder got it. False when the archive
    // refused it (nothing reported then).
    bool CreateNewFolder(QString& name, const QString& parent) {
        return m_editor.CreateNewFolder(name, parent);
    }
    // name, or "name (2)", "name (3)", ...: the first that no subfolder of
    // parent bears. Always true.
    bool MakeUniqueFolderName(QString& name, const QString& parent) const {
        return m_editor.MakeUniqueFolderName(name, parent);
    }
    // The file path, or its "Copy of", "Copy (2) of", ... form: the first
    // name free in its folder, starting from the copy number the name already
    // carries. Always true.
    bool MakeUniqueFileName(QString& path) const { return m_editor.MakeUniqueFileName(path); }
    // Paths without trailing backslashes. RenameFile passes the new path
    // through MakeUniqueFileName first; the notification carries the result.
    bool RenameFolder(const QString& oldPath, const QString& newPath) {
        return m_editor.RenameFolder(oldPath, newPath);
    }
    bool RenameFile(const QString& oldPath, const QString& newPath) {
        return m_editor.RenameFile(oldPath, newPath);
    }
    // Files first, then folders, each in the order given; an item the archive
    // refuses is skipped. No question is asked. False without an archive.
    bool DeleteItems(const QStringList& files, const QStringList& folders) {
        return AsOneOperation([&] { return m_editor.DeleteItems(files, folders); });
    }
    // The end of a move: removes the originals as DeleteItems does, as part
    // of the step "Move" that the copy began when that step is still the
    // last one done, else as a step "Move" of its own.
    bool RemoveMovedItems(const QStringList& files, const QStringList& folders) {
        return AsOneOperation([&] { return m_editor.RemoveMovedItems(files, folders); });
    }
    // The target side of an in-process paste or drop: copies the first
    // info.count files of packedPaths (full archive paths below sourceFolder)
    // into destFolder, keeping their paths relative to sourceFolder. A move
    // copies as well; the data source removes the originals when it learns
    // the move happened. Refuses, with a message, a move onto the source
    // folder and any copy or move into a folder the files lie in or below.
    // A file never overwrites another: clashes get "Copy of" names, and a
    // folder copied onto its own parent gets a free folder name.
    bool CopyItems(const BoxmoorInProcInfo& info, const QString& sourceFolder,
                   const QString& destFolder, const QStringList& packedPaths, DropEffect effect) {
        return AsOneOperation([&] {
            return m_editor.CopyItems(info, sourceFolder, destFolder, packedPaths, effect);
        });
    }

    // Gives every file (full archive paths) the compression level (0 stores,
    // 1 to 9 deflate) that the next save packs it at, as one undoable step;
    // each file whose level changed is reported with a FileChanged event.
    // Files that already have the level, or that the archive does not hold,
    // are left alone. False for a level outside 0 to 9, changing nothing.
    bool SetCompression(const QStringList& files, std::int32_t level) {
        return AsOneOperation([&] { return m_editor.SetCompression(files, level); });
    }

    // The checks before a rename: whether the archive holds an item there.
    bool FileExists(const QString& path) const { return m_editor.FileExists(path); }
    bool FolderExists(const QString& path) const { return m_editor.FolderExists(path); }
    // The archive's Download and CRC flags. Setting a flag to another value
    // marks the document modified, so that the change is saved; SetFlags
    // changes both as one edit.
    bool GetDownload() const { return m_editor.GetDownload(); }
    bool GetCrc() const { return m_editor.GetCrc(); }
    void SetDownload(bool download) { m_editor.SetDownload(download); }
    void SetCrc(bool crc) { m_editor.SetCrc(crc); }
    void SetFlags(bool download, bool crc) { m_editor.SetFlags(download, crc); }

    // The history of the edits since the last Save, New or Open. A name is
    // the step's own ("Delete", "Import of 1,204 files"), empty when there
    // is none. Undo and Redo change the archive through the same calls and
    // notifications as the edits; one that cannot run changes nothing, keeps
    // the history where it was and says why in a message.
    bool CanUndo() const { return m_history.CanUndo(); }
    bool CanRedo() const { return m_history.CanRedo(); }
    QString UndoName() const { return m_history.UndoName(); }
    QString RedoName() const { return m_history.RedoName(); }
    bool Undo() { return m_history.Undo(); }
    bool Redo() { return m_history.Redo(); }

    // Extract and open. relativePaths get their '/' turned into '\'.
    // Entries with a "." or ".." component are left out: nothing is ever
    // written outside the destination folder.
    [[nodiscard]] HRESULT ExtractItems(QStringList& relativePaths, const QString& baseFolder) {
        return m_extractor.ExtractItems(relativePaths, baseFolder);
    }
    [[nodiscard]] HRESULT ExtractFiles(QStringList& relativePaths, const QString& destFolder,
                                       const QString& baseFolder, const WindowRef& owner,
                                       bool useDocumentTitle) {
        return m_extractor.ExtractFiles(relativePaths, destFolder, baseFolder, owner,
                                        useDocumentTitle);
    }
    // The extraction of ExtractFiles on the calling thread, for a window
    // its caller shows and has subscribed to the archive's progress: the
    // main bar of context counts the files, its Cancel stops before the
    // next one and gives E_ABORT.
    [[nodiscard]] HRESULT ExtractBehind(CProgressContext& context, QStringList relativePaths,
                                        const QString& baseFolder, const QString& destFolder) {
        return m_extractor.ExtractBehind(context, std::move(relativePaths), baseFolder, destFolder);
    }
    // The copy an Open hands to its program is watched. When the program
    // saves it, the next idle time asks "The file ... was modified.  Do you
    // want to update it in the archive?"; Yes imports the copy over the
    // item, in the folder it came from (wherever the user is now), as an
    // import that replaces. A copy its program deleted is no longer watched.
    // Each item's copy lies in a folder of its own under the item's own name
    // (cut where the file system could not hold it), so that no two items
    // ever share a copy; a second Open of the item reuses its copy.
    [[nodiscard]] HRESULT OpenItem(const QString& name) { return m_openedCopies.OpenItem(name); }
    [[nodiscard]] HRESULT LaunchFile(const QString& diskPath) {
        return m_openedCopies.LaunchFile(diskPath);
    }

    void DeleteTempFiles() { m_openedCopies.DeleteTempFiles(); }
    // Before the document is closed or renewed: copies that their programs
    // changed and that are not in the archive are offered for updating
    // (Yes updates them, No lets them go); false when the user cancels or an
    // update could not be made, so that no copy is deleted.
    bool OfferChangedCopies() override { return m_openedCopies.OfferChangedCopies(); }

private:
    // The changes of one operation reach the views in batches, and mark the
    // document modified once.
    template <typename Work> std::invoke_result_t<Work> AsOneOperation(Work&& work) {
        const ViewNotifier::Operation operation(m_notifier);
        return work();
    }
    CBoxmoorDoc(DocumentServices services, ArchiveFactory makeArchive,
                std::unique_ptr<IArchiveFile> archive, std::chrono::milliseconds copySettleTime);
    void ResetState();
    void ShowLoadError(const QString& path, const std::optional<CheckProblem>& problem);
    [[nodiscard]] HRESULT RunSave(const QString& path, const WindowRef& owner,
                                  ReuseOutcome* update = nullptr);

    IDocFrame* m_frame = nullptr;
    // Expires with the document, so that calls it queued can tell.
    struct Lifetime {};
    std::shared_ptr<const Lifetime> m_lifetime = std::make_shared<const Lifetime>();

    ArchiveFactory m_makeArchive;
    std::unique_ptr<IArchiveFile> m_pArchive;
    std::shared_ptr<ArchiveSession> m_session;
    ViewNotifier m_notifier{*this, [this] { SetModifiedFlag(true); }};
    // The parts, each made with those it uses.
    CFolderNavigation m_navigation{*this};
    CCutMarks m_cutMarks{*this};
    CArchiveListing m_listing{*this, m_navigation, m_cutMarks};
    CUndoHistory m_history{*this, [this] {
                               if (m_frame)
                                   m_frame->OnHistoryCleared(*this);
                           }};
    CEditApplier m_applier{*this, m_listing};
    CArchiveEditor m_editor{*this, m_applier, m_history};
    CImporter m_importer{*this, m_applier, m_history};
    CArchiveExtractor m_extractor{*this, *this};
    COpenedCopies m_openedCopies;
};

} // namespace boxmoor
