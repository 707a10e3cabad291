#pragma once

#include "document/ArchivePaths.h"
#include "document/ArchiveSession.h"
#include "document/CopyWatcher.h"
#include "document/Document.h"
#include "document/EditHistory.h"
#include "document/ImportReport.h"
#include "document/InProcTransfer.h"
#include "engine/IArchiveFile.h"
#include "engine/Result.h"
#include "platform/WindowRef.h"
#include "resources/Strings.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace boxmoor {

class CArchiveScript;
struct ImportOutcome;
class CProgressContext;

// "Import of 1,204 files", "Import of 1 file".
QString ImportStepName(std::size_t fileCount);

// What an import does with a file the archive holds already: ask the
// replace question, or replace it as though Yes to All had been answered.
enum class ReplaceExisting { Ask, Always };

// Where an import's request comes from. Files and folders the user brought
// from disk keep their names' letter case and are never passed over without
// the replace question; a script's roots are named in lower case and its
// single files are added only where the archive has none.
enum class ImportKind { Script, DiskItems };

// A file of the current folder as the listing hands it to a view.
struct DocFileListing {
    QString name;
    std::uint64_t storedSize = 0;
    std::uint64_t size = 0;
    std::int32_t level = 0;
    bool isCut = false;
};

// The one archive document: owns the archive object for its whole life,
// keeps what the views share (current folder, history, cut marks), runs the
// long archive operations behind the progress runner and reports every
// change to the views.
//
// Paths: archive paths are '\' separated and begin with '\' ('/' accepted on
// input), compared without regard to letter case. Disk paths are native.
class CBoxmoorDoc : public CDocument {
public:
    // Talks to the user through the installed platform services (console or
    // window; see platform/PlatformServices.h). A copy of an item that its
    // program saved counts as saved once its writes have been quiet for
    // copySettleTime.
    explicit CBoxmoorDoc(std::chrono::milliseconds copySettleTime = CCopyWatcher::kSettleTime);
    // A document over the given archive object (tests give doubles); each
    // Open loads into a new archive object from makeArchive.
    using ArchiveFactory = std::function<std::unique_ptr<IArchiveFile>()>;
    explicit CBoxmoorDoc(std::unique_ptr<IArchiveFile> archive);
    explicit CBoxmoorDoc(ArchiveFactory makeArchive);
    ~CBoxmoorDoc() override;

    IArchiveFile* GetArchive() const { return m_pArchive.get(); }
    // A new session begins with every New and Open (see ArchiveSession).
    std::weak_ptr<ArchiveSession> GetArchiveSession() const { return m_session; }

    // Posted WM_DOC_MODIFIED goes here; none by default (batch runs).
    void SetFrame(IDocFrame* frame) { m_frame = frame; }
    IDocFrame* GetFrame() const { return m_frame; }
    // Queues the call for the UI thread; it runs with the frame the document
    // has then, and not at all when the document is gone or has none.
    void PostToFrame(std::function<void(IDocFrame&)> call);
    // Back or Next with nowhere to go sounds this; nothing by default.
    void SetBeepHandler(std::function<void()> beep) { m_beep = std::move(beep); }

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
    const QString& GetCurrentFolder() const { return m_strFolder; }
    void NavigateTo(const QString& folder);
    bool GoBack();
    bool GoForward();
    bool GoUp();
    bool CanGoBack() const { return !m_backStack.isEmpty(); }
    bool CanGoForward() const { return !m_forwardStack.isEmpty(); }
    bool IsInCurrentFolder(const QString& path) const;
    bool StripCurrentFolder(QString& path) const;

    // Cut marks.
    void MarkCut(const QStringList& files, const QStringList& folders);
    void ClearCut(const QStringList& files, const QStringList& folders);
    bool IsFileCut(const QString& path) const;
    bool IsFolderCut(const QString& path) const;

    // Listing services; false (and no call) without an archive or when the
    // archive's listing fails.
    using FolderCallback = std::function<void(const QString& nameOrPath, bool isCut)>;
    using FileCallback = std::function<void(const DocFileListing& file)>;
    bool EnumCurrentSubfolders(const FolderCallback& callback) const;
    bool EnumAllFolders(const FolderCallback& callback) const;
    bool EnumCurrentFiles(const FileCallback& callback) const;
    // Every file below folder, depth first, as a path with base's length cut
    // off; folderCount (may be null) counts the subfolders met.
    // The sizes and level of the file at the archive path, as the views show
    // them; a query that fails leaves its value at 0.
    DOCFILEINFO ReadFileInfo(const QString& path) const;
    bool CollectFiles(QStringList& out, const QString& folder, const QString& base,
                      int* folderCount) const;
    bool CollectAllFiles(QStringList& out) const;

    void NotifyViews(const DocNotification& notification);

    // Import. The request's paths and the source folder are disk paths.
    [[nodiscard]] virtual HRESULT ImportFiles(const QString& destFolder,
                                              const QString& sourceFolder, CArchiveScript& request,
                                              ReplaceExisting replace = ReplaceExisting::Ask);
    // Files and folders a file manager dropped or pasted, as URIs, into
    // destFolder: folders with everything below them, through the replace
    // question; files that the folder holds already stay as they are. One
    // import per disk folder the items lie in, so that each lands under its
    // own name. Refuses everything, with a message and E_INVALIDARG, when
    // an item is not a local file or folder that exists.
    [[nodiscard]] HRESULT ImportDiskItems(const QString& destFolder, const QList<QUrl>& items);
    [[nodiscard]] virtual HRESULT BuildFromScript(const QString& destFolder, CArchiveScript& script,
                                                  const WindowRef& owner);
    virtual void ApplyScriptSettings(const CArchiveScript& script);
    // What the last import or build could not add (a name the archive
    // cannot hold, for one), what it noted and what it took from the disk.
    // ImportFiles has shown what it could not add in one message already; a
    // build leaves telling to its caller.
    const ImportReport& LastImportReport() const { return m_importReport; }

    // Editing. Each accepted change is reported to the views at once and
    // marks the document modified; what the archive refuses changes nothing.
    //
    // Creates a folder under parent (a folder path) with name made free
    // first; name comes back as the folder got it. False when the archive
    // refused it (nothing reported then).
    bool CreateNewFolder(QString& name, const QString& parent);
    // name, or "name (2)", "name (3)", ...: the first that no subfolder of
    // parent bears. Always true.
    bool MakeUniqueFolderName(QString& name, const QString& parent) const;
    // The file path, or its "Copy of", "Copy (2) of", ... form: the first
    // name free in its folder, starting from the copy number the name already
    // carries. Always true.
    bool MakeUniqueFileName(QString& path) const;
    // Paths without trailing backslashes. RenameFile passes the new path
    // through MakeUniqueFileName first; the notification carries the result.
    bool RenameFolder(const QString& oldPath, const QString& newPath);
    bool RenameFile(const QString& oldPath, const QString& newPath);
    // Files first, then folders, each in the order given; an item the archive
    // refuses is skipped. No question is asked. False without an archive.
    bool DeleteItems(const QStringList& files, const QStringList& folders);
    // The end of a move: removes the originals as DeleteItems does, as part
    // of the step "Move" that the copy began when that step is still the
    // last one done, else as a step "Move" of its own.
    bool RemoveMovedItems(const QStringList& files, const QStringList& folders);
    // The target side of an in-process paste or drop: copies the first
    // info.count files of packedPaths (full archive paths below sourceFolder)
    // into destFolder, keeping their paths relative to sourceFolder. A move
    // copies as well; the data source removes the originals when it learns
    // the move happened. Refuses, with a message, a move onto the source
    // folder and any copy or move into a folder the files lie in or below.
    // A file never overwrites another: clashes get "Copy of" names, and a
    // folder copied onto its own parent gets a free folder name.
    bool CopyItems(const BoxmoorInProcInfo& info, const QString& sourceFolder,
                   const QString& destFolder, const QStringList& packedPaths, DropEffect effect);

    // Gives every file (full archive paths) the compression level (0 stores,
    // 1 to 9 deflate) that the next save packs it at, as one undoable step;
    // each file whose level changed is reported with WM_DOC_FILECHANGED.
    // Files that already have the level, or that the archive does not hold,
    // are left alone. False for a level outside 0 to 9, changing nothing.
    bool SetCompression(const QStringList& files, std::int32_t level);

    // The checks before a rename: whether the archive holds an item there.
    bool FileExists(const QString& path) const;
    bool FolderExists(const QString& path) const;
    // The archive's Download and CRC flags. Setting a flag to another value
    // marks the document modified, so that the change is saved; SetFlags
    // changes both as one edit.
    bool GetDownload() const;
    bool GetCrc() const;
    void SetDownload(bool download);
    void SetCrc(bool crc);
    void SetFlags(bool download, bool crc);

    // The history of the edits since the last Save, New or Open. A name is
    // the step's own ("Delete", "Import of 1,204 files"), empty when there
    // is none. Undo and Redo change the archive through the same calls and
    // notifications as the edits; one that cannot run changes nothing, keeps
    // the history where it was and says why in a message.
    bool CanUndo() const;
    bool CanRedo() const;
    QString UndoName() const;
    QString RedoName() const;
    bool Undo();
    bool Redo();

    // Extract and open. relativePaths get their '/' turned into '\'.
    // Entries with a "." or ".." component are left out: nothing is ever
    // written outside the destination folder.
    [[nodiscard]] HRESULT ExtractItems(QStringList& relativePaths, const QString& baseFolder);
    [[nodiscard]] HRESULT ExtractFiles(QStringList& relativePaths, const QString& destFolder,
                                       const QString& baseFolder, const WindowRef& owner,
                                       bool useDocumentTitle);
    // The extraction of ExtractFiles on the calling thread, for a window
    // its caller shows and has subscribed to the archive's progress: the
    // main bar of context counts the files, its Cancel stops before the
    // next one and gives E_ABORT.
    [[nodiscard]] HRESULT ExtractBehind(CProgressContext& context, QStringList relativePaths,
                                        const QString& baseFolder, const QString& destFolder);
    // The copy an Open hands to its program is watched. When the program
    // saves it, the next idle time asks "The file ... was modified.  Do you
    // want to update it in the archive?"; Yes imports the copy over the
    // item, in the folder it came from (wherever the user is now), as an
    // import that replaces. A copy its program deleted is no longer watched.
    // Each item's copy lies in a folder of its own under the item's own name
    // (cut where the file system could not hold it), so that no two items
    // ever share a copy; a second Open of the item reuses its copy.
    [[nodiscard]] HRESULT OpenItem(const QString& name);
    [[nodiscard]] HRESULT LaunchFile(const QString& diskPath);

    void DeleteTempFiles();
    // Before the document is closed or renewed: copies that their programs
    // changed and that are not in the archive are offered for updating
    // (Yes updates them, No lets them go); false when the user cancels or an
    // update could not be made, so that no copy is deleted.
    bool OfferChangedCopies() override;

private:
    void ResetState();
    void ShowLoadError(const QString& path, const std::optional<CheckProblem>& problem);
    [[nodiscard]] HRESULT RunSave(const QString& path, const WindowRef& owner,
                                  ReuseOutcome* update = nullptr);
    // The Cancel of a progress window: asks the archive's long operation to stop.
    void CancelArchive();
    void ChangeFolder(const QString& folder);
    // The paths of a message, one a line; a long list ends with how many
    // more there are, so that the box stays on the screen.
    static QString ListedPaths(const QStringList& paths);
    // Write-back of the copies handed to programs.
    void WatchCopy(const QString& diskPath, const QString& archivePath);
    void OfferSavedCopies();
    bool WriteBack(const WatchedCopy& copy);
    // A copy of the file's content as it is now, for the archive to take
    // (the program may go on writing its own copy); empty on failure.
    QString TakeSnapshot(const QString& diskPath, const QString& name);
    // A new folder "<kind>-XXXXXX" in the private temporary folder, removed
    // with the temporary files; empty when it cannot be made.
    QString NewTempFolder(const QString& kind);
    bool StepThroughHistory(QStringList& from, QStringList& to);
    // Every accepted change of the tree goes through here: the views hear of
    // it and the document becomes modified.
    void ReportChange(const DocNotification& change);

    // History: clearing (tells the frame), recording, and the actions the
    // steps are made of.
    void ClearHistory();
    // After an edit that records no step: undo would meet another tree.
    void AbandonHistory();
    // Answers the step's number (0: no actions, nothing recorded).
    std::uint64_t RecordStep(const QString& name, std::vector<EditAction> actions);
    std::uint64_t RecordStep(res::StringId name, std::vector<EditAction> actions);
    bool FinishHistoryMove(bool done, const QString& problem, res::StringId caption);
    // Takes the files and folders out for DeleteItems and RemoveMovedItems,
    // answering how to put them back.
    std::vector<EditAction> RemoveItems(const QStringList& files, const QStringList& folders);
    bool MoveItem(bool isFolder, const QString& from, const QString& to);
    bool TakeItem(const QString& path, bool isFolder, DetachedItem* item);
    bool PutItem(const QString& path, bool isFolder, const DetachedItem& item);
    bool ApplyFlags(bool download, bool crc);
    EditAction MoveAction(bool isFolder, const QString& from, const QString& to);
    // An item removed (undo puts item back) or added (undo takes it out).
    EditAction RemovalAction(const QString& path, bool isFolder, DetachedItem item);
    EditAction AdditionAction(const QString& path, bool isFolder);
    // A file added at filePath; missingFolder (from FirstMissingFolder just
    // before) is the first folder on its way that the addition created.
    EditAction AdditionActionFor(const QString& filePath, const QString& missingFolder);
    // The first folder on the way to the file that the archive lacks (no
    // trailing backslash); empty when all are there.
    QString FirstMissingFolder(const QString& filePath) const;
    // The message that refuses putting the item back: a file whose data lies
    // in a disk file that changed since it was added. Empty when none.
    static QString ChangedDiskFileMessage(const DetachedItem& item);
    EditAction FlagsAction(bool download, bool crc);
    // A file's level before a SetCompression.
    struct LevelChange {
        QString path;
        std::int32_t oldLevel = 0;
    };
    // Every file gets newLevel, or back its old level; all or none.
    bool ApplyLevels(const std::vector<LevelChange>& changes, std::int32_t newLevel,
                     bool backToOld);
    // One run of the import's progress window, adding to outcome; and what
    // follows an import, once for all its runs: its step, its message.
    [[nodiscard]] HRESULT RunImport(const QString& destFolder, const QString& sourceFolder,
                                    CArchiveScript& request, ReplaceExisting replace,
                                    ImportKind kind, ImportOutcome& outcome);
    void FinishImport(ImportOutcome& outcome, bool changedArchiveSettings);
    friend class CopyRun;
    friend class ImportRun;

    IDocFrame* m_frame = nullptr;
    // Expires with the document, so that calls it queued can tell.
    struct Lifetime {};
    std::shared_ptr<const Lifetime> m_lifetime = std::make_shared<const Lifetime>();
    std::function<void()> m_beep;

    ArchiveFactory m_makeArchive;
    std::unique_ptr<IArchiveFile> m_pArchive;
    std::shared_ptr<ArchiveSession> m_session;
    QString m_strFolder;
    paths::PathSet m_cutFiles;
    paths::PathSet m_cutFolders;
    QStringList m_backStack;
    QStringList m_forwardStack;
    QStringList m_tempFolders;
    QStringList m_tempFiles;
    ImportReport m_importReport;
    // The copy each opened item got, by the key of its archive path.
    QHash<QString, QString> m_openedCopies;
    CEditHistory m_history;
    // The step of the last copy made for a move, which the removal of the
    // originals joins.
    std::uint64_t m_moveStep = 0;
    // Made with the first watched copy: batch runs watch nothing.
    std::unique_ptr<CCopyWatcher> m_copies;
    std::chrono::milliseconds m_copySettleTime = CCopyWatcher::kSettleTime;
    bool m_offeringCopies = false;
};

} // namespace boxmoor
