// The walk of an import over disk folders and files, on the progress
// window's worker thread.
#include "document/ImportRun.h"

#include "document/ArchiveListing.h"
#include "document/ArchivePaths.h"
#include "document/DiskFolder.h"
#include "document/DiskPaths.h"
#include "document/DocumentCore.h"
#include "document/EditApplier.h"
#include "engine/ArchivePath.h"
#include "engine/IArchiveFile.h"
#include "engine/LeftoverFiles.h"
#include "engine/SystemError.h"
#include "engine/TextCodec.h"
#include "platform/EscapedText.h"
#include "platform/MessageBox.h"
#include "platform/QtText.h"
#include "progress/ProgressOperation.h"
#include "script/ArchiveScript.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace boxmoor {

namespace {

// The replace answer before the first question of an import.
constexpr int kNoAnswerYet = 1;

} // namespace

namespace {

std::uint64_t DiskFileSize(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? static_cast<std::uint64_t>(file.size()) : 0;
}

// The longest path the system opens in one call, without its closing zero.
constexpr qsizetype kMaxDiskPath = PATH_MAX - 1;

std::string Native(const QString& path) {
    const QByteArray bytes = QFile::encodeName(path);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// A folder's entry with its name as text.
struct ListedEntry {
    DiskEntry entry;
    QString name;
    // False when the bytes are not UTF-8, which no archive name (and no
    // QString path) could carry back to the same file.
    bool nameIsText = true;
};

// In the order QDir::Name gives: by the names' UTF-16 text.
std::vector<ListedEntry> Sorted(std::vector<DiskEntry> entries) {
    std::vector<ListedEntry> listed;
    listed.reserve(entries.size());
    for (DiskEntry& entry : entries) {
        const QByteArray bytes(entry.name.data(), static_cast<qsizetype>(entry.name.size()));
        QString name = QFile::decodeName(bytes);
        const bool nameIsText = QFile::encodeName(name) == bytes;
        listed.push_back({std::move(entry), std::move(name), nameIsText});
    }
    std::sort(listed.begin(), listed.end(),
              [](const ListedEntry& a, const ListedEntry& b) { return a.name < b.name; });
    return listed;
}

// A disk folder's entries, read at once and sorted.
struct FolderListing {
    FolderIdentity identity;
    std::vector<ListedEntry> entries;
};

QString ShownName(const std::string& native) {
    return EscapedForOutput(ToQString(NativeToWide(native)));
}

QString UnreadableReason(int error) {
    return FormatMessageText(LoadQString(res::StringId::IDS_DOC_REASON_UNREADABLE),
                             {QString::fromLocal8Bit(SystemErrorText(error).c_str())});
}

// Length as the archive counts it: bytes without the leading separator.
qsizetype ArchivePathLength(const QString& archivePath) {
    return archivePath.startsWith(paths::kSeparator) ? archivePath.size() - 1 : archivePath.size();
}

// Where a build saves, so that the walk leaves the previous output and the
// save's own temporary files alone.
struct OwnOutput {
    std::optional<FolderIdentity> folder;
    std::string name;
};

OwnOutput OwnOutputOf(const CArchiveScript& request) {
    if (request.OutputPath().empty())
        return {};
    const QFileInfo output(ToQString(request.OutputPath()));
    int error = 0;
    const DiskFolder folder = DiskFolder::Open(Native(output.absolutePath()), error);
    if (!folder.IsOpen())
        return {};
    return {folder.Identity(), Native(output.fileName())};
}

// One run of the import worker: the walk over the request's roots and then
// its file entries. Runs on the progress window's worker thread; every
// notification and question waits for the user-interface thread.
class CImportRun {
public:
    CImportRun(IDocumentCore& core, CEditApplier& applier, CProgressContext& context,
               CArchiveScript& request, ReplaceExisting replace, ImportKind kind,
               ImportOutcome& outcome)
        : m_core(core), m_applier(applier), m_archive(*core.GetArchive()), m_context(context),
          m_request(request), m_kind(kind),
          m_answer(replace == ReplaceExisting::Always ? IDYESTOALL : kNoAnswerYet),
          m_outcome(outcome), m_output(OwnOutputOf(request)) {}

    HRESULT ImportRoot(const QString& diskFolder, const QString& archiveFolder);
    // E_FAIL when the user cancelled the replace question.
    HRESULT ImportFileEntries(const QString& destFolder, const QString& sourceFolder);

private:
    // The folder's entries, what could not be listed named; the folder is
    // closed when this returns.
    FolderListing Listed(DiskFolder folder, const QString& diskFolder);
    HRESULT ImportFolder(const FolderListing& folder, const QString& diskFolder,
                         const QString& archiveFolder, std::uint32_t flags);
    // childDisk and childArchive name the subfolder, each with its
    // trailing separator; flags are the parent's.
    void ImportSubfolder(const DiskEntry& entry, const QString& childDisk,
                         const QString& childArchive, std::uint32_t flags);
    HRESULT ImportFile(const QString& diskPath, const QString& archivePath, const QString& name,
                       std::int32_t level);
    void AddAndReport(const QString& archivePath, const QString& diskPath, std::int32_t level);
    // Why a file cannot be added under archivePath from diskPath, if it cannot.
    std::optional<QString> Unholdable(const QString& diskPath, const QString& archivePath) const;
    // Removes a file the import replaces or excludes, keeping it for undo.
    void TakeOut(const QString& archivePath);
    int AskReplace(const QString& name, std::uint64_t archiveSize, const QString& diskPath);
    bool IsOwnOutput(const FolderIdentity& folder, const std::string& name) const;
    bool IsOwnOutputFile(const QFileInfo& file);
    void NotAdded(const QString& path, const QString& reason);
    void Note(res::StringId text, const QString& path);

    IDocumentCore& m_core;
    CEditApplier& m_applier;
    IArchiveFile& m_archive;
    CProgressContext& m_context;
    CArchiveScript& m_request;
    ImportKind m_kind;
    int m_answer;
    ImportOutcome& m_outcome;
    OwnOutput m_output;
    // The disk folder of the last file entry: entries come folder by folder.
    struct EntryFolder {
        QString path;
        std::optional<FolderIdentity> identity;
    };
    EntryFolder m_lastEntryFolder;
    // Every folder walked in this run: one reached again through a link is
    // not walked again, so links cannot multiply the walk (or make it endless).
    std::set<FolderIdentity> m_walked;
    // The folders being walked: a mount of a folder inside itself would
    // otherwise still lead the walk round and round.
    std::vector<FolderIdentity> m_walking;
};

} // namespace

HRESULT CImportRun::ImportRoot(const QString& diskFolder, const QString& archiveFolder) {
    if (m_context.IsCancelled())
        return E_FAIL;
    int error = 0;
    DiskFolder folder = DiskFolder::Open(Native(diskFolder), error);
    if (!folder.IsOpen()) {
        // Scripts may list folders that only some trees have.
        if (error == ENOENT)
            Note(res::StringId::IDS_DOC_NOTE_MISSING, diskFolder);
        else
            NotAdded(diskFolder, UnreadableReason(error));
        return S_OK;
    }
    return ImportFolder(Listed(std::move(folder), diskFolder), diskFolder, archiveFolder, 0);
}

FolderListing CImportRun::Listed(DiskFolder folder, const QString& diskFolder) {
    int error = 0;
    FolderListing listing{folder.Identity(), Sorted(folder.List(error))};
    if (error != 0)
        NotAdded(diskFolder, UnreadableReason(error));
    return listing;
}

HRESULT CImportRun::ImportFolder(const FolderListing& folder, const QString& diskFolder,
                                 const QString& archiveFolder, std::uint32_t flags) {
    if (m_context.IsCancelled())
        return E_FAIL;
    m_request.FindFolderFlags(paths::ToWide(diskFolder), flags);
    m_outcome.report.foldersWalked.append(diskFolder);
    m_walked.insert(folder.identity);
    if (folder.entries.empty())
        return S_OK;
    bool folderLevelFound = false;
    const std::int32_t folderLevel =
        m_request.GetFolderLevel(paths::ToWide(diskFolder), folderLevelFound);
    m_walking.push_back(folder.identity);

    HRESULT result = S_OK;
    for (const auto& [entry, name, nameIsText] : folder.entries) {
        if (m_context.IsCancelled()) {
            result = E_FAIL;
            break;
        }
        if (entry.kind == DiskEntry::Kind::Gone || entry.kind == DiskEntry::Kind::Other ||
            (entry.kind == DiskEntry::Kind::File && !(flags & kFolderFiles)) ||
            IsOwnOutput(folder.identity, entry.name))
            continue;
        if (!nameIsText) {
            NotAdded(diskFolder + ShownName(entry.name),
                     LoadQString(res::StringId::IDS_DOC_REASON_NOT_UTF8));
        } else if (entry.kind == DiskEntry::Kind::Unreadable) {
            NotAdded(diskFolder + name, UnreadableReason(entry.error));
        } else if (entry.kind == DiskEntry::Kind::Folder) {
            ImportSubfolder(entry, diskFolder + name + u'/',
                            archiveFolder + name + paths::kSeparator, flags);
        } else {
            const QString diskPath = diskFolder + name;
            const std::int32_t level =
                m_request.GetFileLevel(paths::ToWide(diskPath), folderLevel, folderLevelFound);
            if (FAILED(ImportFile(diskPath, archiveFolder + name, name, level))) {
                result = E_FAIL;
                break;
            }
        }
    }
    m_walking.pop_back();
    return result;
}

void CImportRun::ImportSubfolder(const DiskEntry& entry, const QString& childDisk,
                                 const QString& childArchive, std::uint32_t flags) {
    const bool walking =
        std::find(m_walking.begin(), m_walking.end(), entry.identity) != m_walking.end();
    if (walking || (entry.viaLink && m_walked.contains(entry.identity))) {
        Note(res::StringId::IDS_DOC_NOTE_WALKED_BEFORE, childDisk);
        return;
    }
    // No file below could be opened by its path, so none could be saved.
    if (QFile::encodeName(childDisk).size() >= kMaxDiskPath) {
        NotAdded(childDisk, LoadQString(res::StringId::IDS_DOC_REASON_FOLDER_PATH_TOO_LONG));
        return;
    }
    int error = 0;
    DiskFolder opened = DiskFolder::Open(Native(childDisk), error);
    if (!opened.IsOpen()) {
        NotAdded(childDisk, UnreadableReason(error));
        return;
    }
    // Listed and closed before the walk goes down, so that a deep tree holds
    // no descriptor per level.
    const FolderListing child = Listed(std::move(opened), childDisk);
    if (ArchivePathLength(childArchive) > static_cast<qsizetype>(kMaxPathLength)) {
        // Nothing below can be named in the archive; an empty folder loses nothing.
        if (!child.entries.empty())
            NotAdded(childDisk, LoadQString(res::StringId::IDS_DOC_REASON_FOLDER_TOO_DEEP));
        return;
    }
    std::uint32_t childFlags =
        (flags & kFolderFolders) ? (flags | kFolderFiles) : (flags & ~std::uint32_t{kFolderFiles});
    m_request.FindFolderFlags(paths::ToWide(childDisk), childFlags);
    // Its result is not looked at: a cancelled replace question stops this
    // folder only, and the walk goes on with the next entry.
    static_cast<void>(ImportFolder(child, childDisk, childArchive, childFlags));
}

bool CImportRun::IsOwnOutputFile(const QFileInfo& file) {
    // Only a build has an output; pasted files are many and need no look.
    if (!m_output.folder)
        return false;
    const QString folderPath = file.absolutePath();
    if (folderPath != m_lastEntryFolder.path) {
        int error = 0;
        const DiskFolder folder = DiskFolder::Open(Native(folderPath), error);
        m_lastEntryFolder = {folderPath,
                             folder.IsOpen() ? std::optional(folder.Identity()) : std::nullopt};
    }
    return m_lastEntryFolder.identity &&
           IsOwnOutput(*m_lastEntryFolder.identity, Native(file.fileName()));
}

bool CImportRun::IsOwnOutput(const FolderIdentity& folder, const std::string& name) const {
    return m_output.folder && *m_output.folder == folder &&
           (name == m_output.name || IsSaveOutputOf(name, m_output.name));
}

void CImportRun::NotAdded(const QString& path, const QString& reason) {
    m_outcome.report.notAdded.push_back({path, reason});
}

void CImportRun::Note(res::StringId text, const QString& path) {
    m_outcome.report.notes.append(FormatMessageText(LoadQString(text), {path}));
}

std::optional<QString> CImportRun::Unholdable(const QString& diskPath,
                                              const QString& archivePath) const {
    if (ArchivePathLength(archivePath) > static_cast<qsizetype>(kMaxPathLength))
        return LoadQString(res::StringId::IDS_DOC_REASON_TOO_DEEP);
    if (QFile::encodeName(diskPath).size() > kMaxDiskPath)
        return LoadQString(res::StringId::IDS_DOC_REASON_DISK_PATH_TOO_LONG);
    return std::nullopt;
}

// E_FAIL when the user cancelled the replace question.
HRESULT CImportRun::ImportFile(const QString& diskPath, const QString& archivePath,
                               const QString& name, std::int32_t level) {
    m_context.SetStatus(LoadQString(res::StringId::IDS_DOC_IMPORTING) + diskPath);
    if (!m_request.IsFileIncluded(paths::ToWide(diskPath)))
        return S_OK;
    if (const std::optional<QString> reason = Unholdable(diskPath, archivePath)) {
        NotAdded(diskPath, *reason);
        return S_OK;
    }
    const std::u16string wideArchivePath = paths::ToWide(archivePath);
    if (const std::optional<FileListing> present = m_archive.Stat(wideArchivePath)) {
        m_answer = AskReplace(name, present->size, diskPath);
        if (m_answer == IDCANCEL)
            return E_FAIL;
        if (m_answer == IDNO)
            return S_OK;
        TakeOut(archivePath);
        m_core.NotifyViews(doc::FileRemoved{ItemPath(archivePath)});
    }
    AddAndReport(archivePath, diskPath, level);
    return S_OK;
}

void CImportRun::AddAndReport(const QString& archivePath, const QString& diskPath,
                              std::int32_t level) {
    const std::u16string wideArchivePath = paths::ToWide(archivePath);
    const QString missingFolder =
        m_outcome.undoable ? m_applier.FirstMissingFolder(archivePath) : QString();
    // A name the archive cannot hold (outside its 8-bit code page) is not
    // added; showing it as added would promise a file the save never writes.
    FileListing file;
    if (FAILED(m_archive.AddFile(wideArchivePath, disk::ToEngine(diskPath), level, &file))) {
        NotAdded(diskPath, LoadQString(res::StringId::IDS_DOC_REASON_NAME_NOT_HELD));
        return;
    }
    if (m_outcome.undoable)
        m_outcome.actions.push_back(m_applier.AdditionActionFor(archivePath, missingFolder));
    ++m_outcome.filesAdded;
    m_core.NotifyViews(CArchiveListing::FileInfoOf(archivePath, file));
}

int CImportRun::AskReplace(const QString& name, std::uint64_t archiveSize,
                           const QString& diskPath) {
    if (m_answer == IDYESTOALL || m_answer == IDCANCEL)
        return m_answer;
    return m_core.Services().AskReplaceQuestion(name, archiveSize, DiskFileSize(diskPath));
}

HRESULT CImportRun::ImportFileEntries(const QString& destFolder, const QString& sourceFolder) {
    for (const ScriptFileEntry& entry : m_request.FileEntries()) {
        const QString relative = ToQString(entry.path);
        const QString diskPath = disk::Join(sourceFolder, disk::WithSlashes(relative));
        const QString archivePath = destFolder + paths::WithBackslashes(relative);
        const std::int32_t level = m_request.GetFileEntryLevel(entry.path);
        const bool present = m_archive.Stat(paths::ToWide(archivePath)).has_value();
        // Files the user brought are asked about when they are there already.
        if (entry.include && (m_kind == ImportKind::DiskItems || !present)) {
            const QFileInfo file(diskPath);
            if (!file.exists()) {
                Note(res::StringId::IDS_DOC_NOTE_MISSING, diskPath);
                continue;
            }
            if (IsOwnOutputFile(file))
                continue;
            if (m_kind == ImportKind::DiskItems) {
                if (FAILED(ImportFile(diskPath, archivePath, file.fileName(), level)))
                    return E_FAIL;
            } else if (const std::optional<QString> reason = Unholdable(diskPath, archivePath)) {
                NotAdded(diskPath, *reason);
            } else {
                AddAndReport(archivePath, diskPath, level);
            }
        } else if (!entry.include && present) {
            TakeOut(archivePath);
        }
    }
    return S_OK;
}

void CImportRun::TakeOut(const QString& archivePath) {
    DetachedItem replaced;
    // Found just now under the same strict path: the removal cannot fail.
    static_cast<void>(m_archive.DetachItem(paths::ToWide(archivePath), false, &replaced));
    if (m_outcome.undoable)
        m_outcome.actions.push_back(
            m_applier.RemovalAction(archivePath, false, std::move(replaced)));
}

HRESULT RunImportWalk(CProgressContext& context, IDocumentCore& core, CEditApplier& applier,
                      const QString& destFolder, const QString& sourceFolder,
                      CArchiveScript& request, ReplaceExisting replace, ImportKind kind,
                      ImportOutcome& outcome) {
    context.SetTitle(LoadQString(res::StringId::IDS_DOC_IMPORT_TITLE));
    context.SetMarquee(true);
    if (context.IsCancelled())
        return E_FAIL;
    IArchiveFile* archive = core.GetArchive();
    if (archive && request.ApplyArchiveSettings()) {
        archive->SetDownload(request.Download());
        archive->SetRetail(request.Retail());
    }
    request.PrepareRoots();
    CImportRun run(core, applier, context, request, replace, kind, outcome);
    for (const ScriptRoot& root : request.Roots()) {
        const QString archiveFolder =
            destFolder + ToQString(request.RootArchiveFolder(root, kind == ImportKind::DiskItems));
        if (const HRESULT result = run.ImportRoot(ToQString(root.diskPath), archiveFolder);
            FAILED(result))
            return result;
    }
    return run.ImportFileEntries(destFolder, sourceFolder);
}

} // namespace boxmoor
