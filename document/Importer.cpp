// Import of disk files and folders into the archive: drops, pastes and
// builds from archive scripts.
#include "document/Importer.h"

#include "document/ArchivePaths.h"
#include "document/DiskPaths.h"
#include "document/DocumentCore.h"
#include "document/UndoHistory.h"
#include "platform/MessageFormat.h"
#include "platform/QtText.h"
#include "script/ArchiveScript.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace boxmoor {

// Zero files take the plural text as well. The grouping is fixed to US English whatever the user's
// locale, so 1234567 files read as 1,234,567.
QString ImportStepName(std::size_t fileCount) {
    if (fileCount == 1)
        return LoadQString(res::StringId::IDS_DOC_STEP_IMPORT_ONE);
    const QString count = QLocale(QLocale::English, QLocale::UnitedStates)
                              .toString(static_cast<qulonglong>(fileCount));
    return FormatMessageText(LoadQString(res::StringId::IDS_DOC_STEP_IMPORT), {count});
}

HRESULT CImporter::ImportFiles(const QString& destFolder, const QString& sourceFolder,
                               CArchiveScript& request, ReplaceExisting replace) {
    // A run that changes the archive's settings leaves no step to undo.
    ImportOutcome outcome(!request.ApplyArchiveSettings());
    // The same setting decides both whether the walk collects undo actions and, below, whether the
    // history is abandoned, so a step is never recorded from a run that kept no actions.
    const HRESULT result =
        RunImport(destFolder, sourceFolder, request, replace, ImportKind::Script, outcome);
    FinishImport(outcome, request.ApplyArchiveSettings());
    return result;
}

HRESULT CImporter::RunImport(const QString& destFolder, const QString& sourceFolder,
                             CArchiveScript& request, ReplaceExisting replace, ImportKind kind,
                             ImportOutcome& outcome) {
    // Opened before the dialog and closed after it returns, so the notifications the walk sends
    // all fall inside one operation.
    const ViewNotifier::Operation operation(m_core.Notifier());
    return m_core.Services().RunProgressDialog(
        ProgressKind::OneBar,
        [&](CProgressContext& context) {
            return RunImportWalk(context, m_core, m_applier, destFolder, sourceFolder, request,
                                 replace, kind, outcome);
        },
        {}, WindowRef());
}

// Spends the outcome: its actions and report are moved out, so call it once, after the last run.
// The step's name counts added files only, while the actions also hold removals; replacing one
// file gives two actions and a step named for one file.
void CImporter::FinishImport(ImportOutcome& outcome, bool changedArchiveSettings) {
    // Also what a cancelled import added: those files stay.
    if (changedArchiveSettings)
        m_history.Abandon(); // the archive's flags changed outside any step
    else
        m_history.RecordStep(ImportStepName(outcome.filesAdded), std::move(outcome.actions));
    // Stored before the message is shown, and for a run without problems too. Only entries in
    // notAdded raise the message; notes, such as a missing folder, stay in the report.
    m_importReport = std::move(outcome.report);
    if (m_importReport.notAdded.empty())
        return;
    QStringList lines;
    for (const NotImported& file : m_importReport.notAdded)
        lines.append(NotImportedLine(file));
    m_core.Services().MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONEXCLAMATION,
                                        res::StringId::IDS_DOC_IMPORT_TITLE,
                                        res::StringId::IDS_DOC_NOT_IMPORTED, {ListedPaths(lines)});
}

namespace {

// Cut so that one hostile address cannot fill the screen.
QString ShownUri(const QUrl& url) {
    constexpr qsizetype kLongest = 200;
    // The fully encoded form is plain ASCII, so the cut cannot split a character, though it may
    // land inside a percent escape. An address of 250 characters shows as 203.
    const QString text = url.toString(QUrl::FullyEncoded);
    return text.size() > kLongest ? text.left(kLongest) + QStringLiteral("...") : text;
}

// The request of dropped items that lie in one disk folder.
struct DroppedGroup {
    QString sourceFolder; // with its trailing separator
    CArchiveScript request;
};

// Groups keep the order in which their folders first appear: /a/x, /b/y, /a/z give /a/ with x and
// z, then /b/ with y.
std::vector<DroppedGroup> GroupByFolder(const QStringList& diskPaths) {
    std::vector<DroppedGroup> groups;
    for (const QString& path : diskPaths) {
        const QFileInfo item(path);
        const QString folder = disk::Join(item.path(), QString());
        auto group = std::find_if(groups.begin(), groups.end(), [&](const DroppedGroup& known) {
            return known.sourceFolder == folder;
        });
        if (group == groups.end()) {
            // The insertion may move the groups in memory, so the iterator it returns replaces the
            // old one.
            group = groups.insert(groups.end(), DroppedGroup{folder, {}});
            group->request.Reset();
            // Roots are named below this folder.
            group->request.SetScriptFolder(paths::ToWide(folder));
        }
        // A link to a folder counts as a folder here. Both flags are needed for a whole tree: the
        // walk skips a folder's files without kFolderFiles and hands files on to subfolders only
        // with kFolderFolders.
        if (item.isDir())
            group->request.AddFolderEntry(paths::ToWide(disk::Join(path, QString())),
                                          kFolderFiles | kFolderFolders);
        else
            group->request.AddFileEntry(paths::ToWide(item.fileName()), true);
    }
    return groups;
}

} // namespace

// All or nothing at the start: every item is checked first, and a single refused one stops the
// import before anything is added.
HRESULT CImporter::ImportDiskItems(const QString& destFolder, const QList<QUrl>& items) {
    QStringList diskPaths;
    QStringList refused;
    for (const QUrl& url : items) {
        // Cleaning drops a trailing slash; with it, /a/b/ would have an empty file name and count
        // as lying in /a/b instead of /a.
        const QString path = url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
        // A link that leads nowhere is no file either.
        if (!path.isEmpty() && QFileInfo::exists(path))
            diskPaths.append(path);
        else
            refused.append(ShownUri(url));
    }
    if (!refused.isEmpty()) {
        m_core.Services().MessageBoxFromIds(
            WindowRef(), MB_OK | MB_ICONEXCLAMATION, res::StringId::IDS_DOC_IMPORT_TITLE,
            res::StringId::IDS_DOC_NOT_DISK_ITEMS, {ListedPaths(refused)});
        return E_INVALIDARG;
    }
    // Items from several disk folders still make one step.
    ImportOutcome outcome(true);
    HRESULT result = S_OK;
    for (DroppedGroup& group : GroupByFolder(diskPaths)) {
        // Each group is a run of its own with a fresh replace answer, so Yes to All given for one
        // folder is asked for again in the next.
        result = RunImport(destFolder, group.sourceFolder, group.request, ReplaceExisting::Ask,
                           ImportKind::DiskItems, outcome);
        // Cancelling skips the remaining folders, but what was added so far is still recorded
        // below.
        if (FAILED(result))
            break;
    }
    FinishImport(outcome, false);
    return result;
}

// Keeps no undo actions and shows no message about files left out; they are found through
// LastImportReport, also after a failed build.
HRESULT CImporter::BuildFromScript(const QString& destFolder, CArchiveScript& script,
                                   const WindowRef& owner) {
    const QString scriptFolder = ToQString(script.ScriptFolder());
    ImportOutcome outcome(false);
    HRESULT result = S_OK;
    {
        // The inner block closes the operation before the views are told to reload.
        const ViewNotifier::Operation operation(m_core.Notifier());
        result = m_core.Services().RunProgressDialog(
            ProgressKind::OneBar,
            [&](CProgressContext& context) {
                return RunImportWalk(context, m_core, m_applier, destFolder, scriptFolder, script,
                                     ReplaceExisting::Ask, ImportKind::Script, outcome);
            },
            {}, owner);
    }
    // A build is no edit of the window's: it starts a new archive.
    m_history.Abandon();
    m_importReport = std::move(outcome.report);
    m_core.NotifyViews(doc::Reload{});
    return result;
}

// Needs an archive to be present, since its pointer is used unchecked. These changes are recorded
// in no step, hence the abandoned history.
void CImporter::ApplyScriptSettings(const CArchiveScript& script) {
    m_history.Abandon();
    m_core.GetArchive()->SetRetail(script.Retail());
    m_core.GetArchive()->SetDownload(script.Download());
    m_core.GetArchive()->SetCrc(script.Crc());
    // Without a GUID in the script the archive keeps the one it has.
    if (script.HasGuid())
        m_core.GetArchive()->SetGuid(script.Guid());
    m_core.GetArchive()->SetWriteCrcFile(script.WriteCrcFile());
}

} // namespace boxmoor
