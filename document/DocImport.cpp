// Import of disk files and folders into the archive: drops, pastes and
// builds from archive scripts.
#include "document/ArchivePaths.h"
#include "document/ArchiveSizes.h"
#include "document/BoxmoorDoc.h"
#include "document/DiskPaths.h"
#include "engine/IArchiveFile.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "platform/ReplaceQuestion.h"
#include "progress/ProgressOperation.h"
#include "script/ArchiveScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace boxmoor {

namespace {

// The replace answer before the first question of an import.
constexpr int kNoAnswerYet = 1;

ArchiveBool ToArchiveBool(bool value) {
    return value ? ARCHIVE_TRUE : ARCHIVE_FALSE;
}

} // namespace

QString CBoxmoorDoc::ListedPaths(const QStringList& paths) {
    constexpr qsizetype kShown = 20;
    QString text = paths.mid(0, kShown).join(u'\n');
    if (paths.size() > kShown)
        text += u'\n' + FormatMessageText(LoadQString(res::StringId::IDS_DOC_NOT_IMPORTED_MORE),
                                          {static_cast<int>(paths.size() - kShown)});
    return text;
}

namespace {

std::uint64_t DiskFileSize(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? static_cast<std::uint64_t>(file.size()) : 0;
}

// A folder as the file system knows it, whatever path reached it.
struct FolderIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FolderIdentity&) const = default;
};

// One stat, where resolving the path to its canonical form would read every
// link on the way.
std::optional<FolderIdentity> IdentityOf(const QString& folder) {
    struct stat info {};
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0)
        return std::nullopt;
    return FolderIdentity{info.st_dev, info.st_ino};
}

} // namespace

// What an import did: the disk files the archive refused to take, in the
// order they were met, and how to take back each change it made.
struct ImportOutcome {
    QStringList notAdded;
    std::vector<EditAction> actions;
    std::size_t filesAdded = 0;
};

// One run of the import worker: the walk over the request's roots and then
// its file entries. Runs on the progress window's worker thread; every
// notification and question waits for the user-interface thread.
class ImportRun {
public:
    ImportRun(CBoxmoorDoc& document, CProgressContext& context, CArchiveScript& request,
              ReplaceExisting replace, ImportKind kind, ImportOutcome& outcome)
        : m_document(document), m_archive(*document.m_pArchive), m_context(context),
          m_request(request), m_kind(kind),
          m_answer(replace == ReplaceExisting::Always ? IDYESTOALL : kNoAnswerYet),
          m_outcome(outcome) {}

    HRESULT ImportFolder(const QString& diskFolder, const QString& archiveFolder,
                         std::uint32_t flags);
    // E_FAIL when the user cancelled the replace question.
    HRESULT ImportFileEntries(const QString& destFolder, const QString& sourceFolder);

private:
    HRESULT ImportFile(const QString& diskPath, const QString& archivePath, const QString& name,
                       std::int32_t level);
    void AddAndReport(const QString& archivePath, const QString& diskPath, std::int32_t level);
    // Removes a file the import replaces or excludes, keeping it for undo.
    void TakeOut(const QString& archivePath);
    int AskReplace(const QString& name, std::uint64_t archiveSize, const QString& diskPath);
    bool IsBeingWalked(const FolderIdentity& folder) const;

    CBoxmoorDoc& m_document;
    IArchiveFile& m_archive;
    CProgressContext& m_context;
    CArchiveScript& m_request;
    ImportKind m_kind;
    int m_answer;
    ImportOutcome& m_outcome;
    // The folders being walked, so that a link back up the tree cannot make
    // the walk endless.
    std::vector<FolderIdentity> m_walking;
};

HRESULT ImportRun::ImportFolder(const QString& diskFolder, const QString& archiveFolder,
                                std::uint32_t flags) {
    if (m_context.IsCancelled())
        return E_FAIL;
    m_request.FindFolderFlags(paths::ToWide(diskFolder), flags);
    const QFileInfoList entries =
        QDir(diskFolder)
            .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           QDir::Name);
    const std::optional<FolderIdentity> identity = IdentityOf(diskFolder);
    if (entries.isEmpty() || (identity && IsBeingWalked(*identity)))
        return S_OK;
    bool folderLevelFound = false;
    const std::int32_t folderLevel =
        m_request.GetFolderLevel(paths::ToWide(diskFolder), folderLevelFound);
    if (identity)
        m_walking.push_back(*identity);

    HRESULT result = S_OK;
    for (const QFileInfo& entry : entries) {
        if (m_context.IsCancelled()) {
            result = E_FAIL;
            break;
        }
        const QString name = entry.fileName();
        if (entry.isDir()) {
            std::uint32_t childFlags = (flags & kFolderFolders)
                                           ? (flags | kFolderFiles)
                                           : (flags & ~std::uint32_t{kFolderFiles});
            const QString childDisk = diskFolder + name + u'/';
            m_request.FindFolderFlags(paths::ToWide(childDisk), childFlags);
            ImportFolder(childDisk, archiveFolder + name + paths::kSeparator, childFlags);
        } else if (entry.isFile() && (flags & kFolderFiles)) {
            const QString diskPath = diskFolder + name;
            const std::int32_t level =
                m_request.GetFileLevel(paths::ToWide(diskPath), folderLevel, folderLevelFound);
            if (FAILED(ImportFile(diskPath, archiveFolder + name, name, level))) {
                result = E_FAIL;
                break;
            }
        }
        // Anything else (sockets, pipes, devices) holds no file data to take.
    }
    if (identity)
        m_walking.pop_back();
    return result;
}

bool ImportRun::IsBeingWalked(const FolderIdentity& folder) const {
    return std::find(m_walking.begin(), m_walking.end(), folder) != m_walking.end();
}

// E_FAIL when the user cancelled the replace question.
HRESULT ImportRun::ImportFile(const QString& diskPath, const QString& archivePath,
                              const QString& name, std::int32_t level) {
    m_context.SetStatus(LoadQString(res::StringId::IDS_DOC_IMPORTING) + diskPath);
    if (!m_request.IsFileIncluded(paths::ToWide(diskPath)))
        return S_OK;
    const std::u16string wideArchivePath = paths::ToWide(archivePath);
    if (const auto archiveSize = ArchiveFileSize(m_archive, wideArchivePath)) {
        m_answer = AskReplace(name, *archiveSize, diskPath);
        if (m_answer == IDCANCEL)
            return E_FAIL;
        if (m_answer == IDNO)
            return S_OK;
        TakeOut(archivePath);
        m_document.NotifyViews(DocNotification::ForPath(WM_DOC_FILEREMOVED, archivePath));
        m_document.SetModifiedFlag(true);
    }
    AddAndReport(archivePath, diskPath, level);
    return S_OK;
}

void ImportRun::AddAndReport(const QString& archivePath, const QString& diskPath,
                             std::int32_t level) {
    const std::u16string wideArchivePath = paths::ToWide(archivePath);
    const QString missingFolder = m_document.FirstMissingFolder(archivePath);
    // A name the archive cannot hold (outside its 8-bit code page) is not
    // added; showing it as added would promise a file the save never writes.
    if (FAILED(m_archive.AddFile(wideArchivePath, disk::ToEngine(diskPath)))) {
        m_outcome.notAdded.append(diskPath);
        return;
    }
    m_outcome.actions.push_back(m_document.AdditionActionFor(archivePath, missingFolder));
    ++m_outcome.filesAdded;
    // The file was added under this path just now, so its level takes.
    static_cast<void>(m_archive.SetCompression(wideArchivePath, level));
    DocNotification added = DocNotification::ForPath(WM_DOC_FILEADDED, archivePath);
    added.fileInfo = m_document.ReadFileInfo(archivePath);
    m_document.NotifyViews(added);
    m_document.SetModifiedFlag(true);
}

int ImportRun::AskReplace(const QString& name, std::uint64_t archiveSize, const QString& diskPath) {
    if (m_answer == IDYESTOALL || m_answer == IDCANCEL)
        return m_answer;
    return AskReplaceQuestion(name, archiveSize, DiskFileSize(diskPath));
}

HRESULT ImportRun::ImportFileEntries(const QString& destFolder, const QString& sourceFolder) {
    for (const ScriptFileEntry& entry : m_request.FileEntries()) {
        const QString relative = ToQString(entry.path);
        const QString diskPath = disk::Join(sourceFolder, disk::WithSlashes(relative));
        const QString archivePath = destFolder + paths::WithBackslashes(relative);
        const std::int32_t level = m_request.GetFileEntryLevel(entry.path);
        if (entry.include && m_kind == ImportKind::DiskItems) {
            if (FAILED(ImportFile(diskPath, archivePath, QFileInfo(diskPath).fileName(), level)))
                return E_FAIL;
            continue;
        }
        const bool present = ArchiveFileSize(m_archive, paths::ToWide(archivePath)).has_value();
        if (entry.include && !present)
            AddAndReport(archivePath, diskPath, level);
        else if (!entry.include && present)
            TakeOut(archivePath);
    }
    return S_OK;
}

void ImportRun::TakeOut(const QString& archivePath) {
    DetachedItem replaced;
    // Found just now under the same strict path: the removal cannot fail.
    static_cast<void>(m_archive.DetachItem(paths::ToWide(archivePath), false, &replaced));
    m_outcome.actions.push_back(m_document.RemovalAction(archivePath, false, std::move(replaced)));
}

namespace {

// destFolder is an archive folder and sourceFolder a disk folder, each with
// a trailing separator.
HRESULT Import(CProgressContext& context, CBoxmoorDoc& document, const QString& destFolder,
               const QString& sourceFolder, CArchiveScript& request, ReplaceExisting replace,
               ImportKind kind, ImportOutcome& outcome) {
    context.SetTitle(LoadQString(res::StringId::IDS_DOC_IMPORT_TITLE));
    context.SetMarquee(true);
    if (context.IsCancelled())
        return E_FAIL;
    IArchiveFile* archive = document.GetArchive();
    if (archive && request.ApplyArchiveSettings()) {
        archive->SetDownload(ToArchiveBool(request.Download()));
        archive->SetRetail(ToArchiveBool(request.Retail()));
    }
    request.PrepareRoots();
    ImportRun run(document, context, request, replace, kind, outcome);
    for (const ScriptRoot& root : request.Roots()) {
        const QString archiveFolder =
            destFolder + ToQString(request.RootArchiveFolder(root, kind == ImportKind::DiskItems));
        if (const HRESULT result = run.ImportFolder(ToQString(root.diskPath), archiveFolder, 0);
            FAILED(result))
            return result;
    }
    return run.ImportFileEntries(destFolder, sourceFolder);
}

} // namespace

HRESULT CBoxmoorDoc::ImportFiles(const QString& destFolder, const QString& sourceFolder,
                                 CArchiveScript& request, ReplaceExisting replace) {
    ImportOutcome outcome;
    const HRESULT result =
        RunImport(destFolder, sourceFolder, request, replace, ImportKind::Script, outcome);
    FinishImport(outcome, request.ApplyArchiveSettings());
    return result;
}

HRESULT CBoxmoorDoc::RunImport(const QString& destFolder, const QString& sourceFolder,
                               CArchiveScript& request, ReplaceExisting replace, ImportKind kind,
                               ImportOutcome& outcome) {
    return RunProgressDialog(
        ProgressKind::OneBar,
        [&](CProgressContext& context) {
            return Import(context, *this, destFolder, sourceFolder, request, replace, kind,
                          outcome);
        },
        {}, WindowRef());
}

void CBoxmoorDoc::FinishImport(ImportOutcome& outcome, bool changedArchiveSettings) {
    // Also what a cancelled import added: those files stay.
    if (changedArchiveSettings)
        AbandonHistory(); // the archive's flags changed outside any step
    else
        RecordStep(ImportStepName(outcome.filesAdded), std::move(outcome.actions));
    m_filesNotImported = outcome.notAdded;
    if (!m_filesNotImported.isEmpty())
        MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONEXCLAMATION,
                          res::StringId::IDS_DOC_IMPORT_TITLE, res::StringId::IDS_DOC_NOT_IMPORTED,
                          {ListedPaths(m_filesNotImported)});
}

namespace {

// Cut so that one hostile address cannot fill the screen.
QString ShownUri(const QUrl& url) {
    constexpr qsizetype kLongest = 200;
    const QString text = url.toString(QUrl::FullyEncoded);
    return text.size() > kLongest ? text.left(kLongest) + QStringLiteral("...") : text;
}

// The request of dropped items that lie in one disk folder.
struct DroppedGroup {
    QString sourceFolder; // with its trailing separator
    CArchiveScript request;
};

std::vector<DroppedGroup> GroupByFolder(const QStringList& diskPaths) {
    std::vector<DroppedGroup> groups;
    for (const QString& path : diskPaths) {
        const QFileInfo item(path);
        const QString folder = disk::Join(item.path(), QString());
        auto group = std::find_if(groups.begin(), groups.end(), [&](const DroppedGroup& known) {
            return known.sourceFolder == folder;
        });
        if (group == groups.end()) {
            group = groups.insert(groups.end(), DroppedGroup{folder, {}});
            group->request.Reset();
            // Roots are named below this folder.
            group->request.SetScriptFolder(paths::ToWide(folder));
        }
        if (item.isDir())
            group->request.AddFolderEntry(paths::ToWide(disk::Join(path, QString())),
                                          kFolderFiles | kFolderFolders);
        else
            group->request.AddFileEntry(paths::ToWide(item.fileName()), true);
    }
    return groups;
}

} // namespace

HRESULT CBoxmoorDoc::ImportDiskItems(const QString& destFolder, const QList<QUrl>& items) {
    QStringList diskPaths;
    QStringList refused;
    for (const QUrl& url : items) {
        const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
        // A link that leads nowhere is no file either.
        if (!path.isEmpty() && QFileInfo::exists(path))
            diskPaths.append(path);
        else
            refused.append(ShownUri(url));
    }
    if (!refused.isEmpty()) {
        MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONEXCLAMATION,
                          res::StringId::IDS_DOC_IMPORT_TITLE,
                          res::StringId::IDS_DOC_NOT_DISK_ITEMS, {ListedPaths(refused)});
        return E_INVALIDARG;
    }
    // Items from several disk folders still make one step.
    ImportOutcome outcome;
    HRESULT result = S_OK;
    for (DroppedGroup& group : GroupByFolder(diskPaths)) {
        result = RunImport(destFolder, group.sourceFolder, group.request, ReplaceExisting::Ask,
                           ImportKind::DiskItems, outcome);
        if (FAILED(result))
            break;
    }
    FinishImport(outcome, false);
    return result;
}

HRESULT CBoxmoorDoc::BuildFromScript(const QString& destFolder, CArchiveScript& script,
                                     const WindowRef& owner) {
    const QString scriptFolder = ToQString(script.ScriptFolder());
    ImportOutcome outcome;
    const HRESULT result = RunProgressDialog(
        ProgressKind::OneBar,
        [&](CProgressContext& context) {
            return Import(context, *this, destFolder, scriptFolder, script, ReplaceExisting::Ask,
                          ImportKind::Script, outcome);
        },
        {}, owner);
    // A build is no edit of the window's: it starts a new archive.
    AbandonHistory();
    m_filesNotImported = outcome.notAdded;
    NotifyViews(DocNotification::ForPath(WM_DOC_RELOAD, {}));
    return result;
}

void CBoxmoorDoc::ApplyScriptSettings(const CArchiveScript& script) {
    AbandonHistory();
    m_pArchive->SetRetail(ToArchiveBool(script.Retail()));
    m_pArchive->SetDownload(ToArchiveBool(script.Download()));
    m_pArchive->SetCrc(ToArchiveBool(script.Crc()));
    if (script.HasGuid())
        m_pArchive->SetGuid(script.Guid());
    m_pArchive->SetWriteCrcFile(ToArchiveBool(script.WriteCrcFile()));
}

} // namespace boxmoor
