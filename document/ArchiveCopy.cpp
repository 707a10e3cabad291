// Copies and moves inside the archive: the target side of the program's own
// paste and drop.
#include "document/ArchiveEditor.h"
#include "document/ArchivePaths.h"
#include "document/DocumentCore.h"
#include "document/EditApplier.h"
#include "document/FreeNames.h"
#include "document/ManyItemsWork.h"
#include "document/UndoHistory.h"

#include <QHash>
#include <QSet>

namespace boxmoor {

namespace {

void ShowMoveError(const DocumentServices& services, res::StringId text) {
    services.MessageBoxFromIds(WindowRef(), MB_OK | MB_ICONERROR,
                               res::StringId::IDS_DOC_MOVE_ERROR_CAPTION, text);
}

// True when destination is one of the folders carried along or lies inside
// one (each file below the source folder travels in the folder of its first
// component there), or when loose files would be copied into the folder
// they lie in. Loose files may go into any folder below theirs, as in every
// file manager.
bool LiesInSourceFolders(const QStringList& files, const QString& source,
                         const QString& destination) {
    QSet<QString> seen;
    const auto inside = [&](const QString& folder) {
        const QString key = folder.toCaseFolded();
        if (seen.contains(key))
            return false;
        seen.insert(key);
        return destination.startsWith(folder, Qt::CaseInsensitive);
    };
    for (const QString& file : files) {
        const QString parent = paths::ParentFolder(file);
        if (!parent.startsWith(source, Qt::CaseInsensitive)) {
            if (inside(parent))
                return true;
            continue;
        }
        const qsizetype end = parent.indexOf(paths::kSeparator, source.size());
        if (end < 0 ? paths::SamePath(destination, source) : inside(parent.left(end + 1)))
            return true;
    }
    return false;
}

} // namespace

// One CopyItems call: where each file goes, with the free names the copies
// before it in the same call have left.
class CCopyRun {
public:
    CCopyRun(IDocumentCore& core, CEditApplier& applier, const CArchiveEditor& editor,
             const QString& sourceFolder, const QString& destFolder)
        : m_core(core), m_applier(applier), m_editor(editor), m_archive(*core.GetArchive()),
          m_source(sourceFolder), m_destination(destFolder),
          m_sameFolder(paths::SamePath(sourceFolder, destFolder)) {}

    bool Copy(const QString& file);
    // How to take back each copy made so far.
    std::vector<EditAction> TakeActions() { return std::move(m_actions); }

private:
    QString TargetOf(const QString& file);
    QString FreeFolderFor(const QString& component);
    TakenNames& FilesIn(const QString& folder);

    IDocumentCore& m_core;
    CEditApplier& m_applier;
    const CArchiveEditor& m_editor;
    IArchiveFile& m_archive;
    const QString m_source;
    const QString m_destination;
    const bool m_sameFolder;
    // Folders copied onto their own parent: the name each one got there.
    QHash<QString, QString> m_copiedFolders;
    // The file names of every target folder met so far, kept up to date with
    // the copies, so that a folder is listed once per call, not once per file.
    QHash<QString, TakenNames> m_takenFiles;
    std::vector<EditAction> m_actions;
};

bool CCopyRun::Copy(const QString& file) {
    const QString target = TargetOf(file);
    const QString folder = paths::ParentFolder(target);
    TakenNames& taken = FilesIn(folder);
    const QString name = FreeFileName(target.mid(folder.size()), taken);
    const QString copy = folder + name;
    const QString missingFolder = m_applier.FirstMissingFolder(copy);
    if (FAILED(m_archive.CopyFile(paths::ToWide(file), paths::ToWide(copy))))
        return false;
    m_actions.push_back(m_applier.AdditionActionFor(copy, missingFolder));
    // A folder that had no files before lists this one from now on.
    if (!taken.Listed())
        taken = TakenNames(true, {});
    taken.Add(name);
    m_core.NotifyViews(doc::ItemCopied{ItemPath(file), ItemPath(copy)});
    return true;
}

QString CCopyRun::TargetOf(const QString& file) {
    const QString relative = paths::WithBackslashes(file.mid(m_source.size()));
    if (!m_sameFolder)
        return m_destination + relative;
    // Only whole folders get here: a loose file of the source folder is
    // refused before, since the destination is its own folder.
    QStringList components = relative.split(paths::kSeparator, Qt::SkipEmptyParts);
    if (!components.isEmpty())
        components.first() = FreeFolderFor(components.first());
    QString target = m_source.chopped(1);
    for (const QString& component : std::as_const(components))
        target += paths::kSeparator + component;
    return target;
}

QString CCopyRun::FreeFolderFor(const QString& component) {
    const QString key = component.toCaseFolded();
    auto found = m_copiedFolders.constFind(key);
    if (found != m_copiedFolders.constEnd())
        return *found;
    QString name = component;
    m_editor.MakeUniqueFolderName(name, m_source);
    m_copiedFolders.insert(key, name);
    return name;
}

TakenNames& CCopyRun::FilesIn(const QString& folder) {
    const QString key = folder.toCaseFolded();
    auto found = m_takenFiles.find(key);
    if (found == m_takenFiles.end())
        found = m_takenFiles.insert(key, TakenFileNames(m_archive, folder));
    return *found;
}

bool CArchiveEditor::CopyItems(const BoxmoorInProcInfo& info, const QString& sourceFolder,
                               const QString& destFolder, const QStringList& packedPaths,
                               DropEffect effect) {
    if (!Archive() || sourceFolder.isEmpty() || destFolder.isEmpty())
        return false;
    const QString source = paths::NormalizedFolder(sourceFolder);
    const QString destination = paths::NormalizedFolder(destFolder);
    if (effect == DROPEFFECT_MOVE && paths::SamePath(source, destination)) {
        ShowMoveError(m_core.Services(), res::StringId::IDS_DOC_MOVE_SAME_FOLDER_TEXT);
        return false;
    }
    const QStringList files =
        packedPaths.mid(0, std::min<qsizetype>(info.count, packedPaths.size()));
    if (LiesInSourceFolders(files, source, destination)) {
        ShowMoveError(m_core.Services(), res::StringId::IDS_DOC_MOVE_INTO_SOURCE_TEXT);
        return false;
    }
    CCopyRun run(m_core, m_applier, *this, source, destination);
    bool copied = true;
    const bool move = effect == DROPEFFECT_MOVE;
    RunOnItems(m_core.Services(), static_cast<std::size_t>(files.size()),
               move ? res::StringId::IDS_DOC_STEP_MOVE : res::StringId::IDS_DOC_STEP_PASTE, true,
               [&](CProgressContext* progress) {
                   std::int32_t done = 0;
                   for (const QString& file : files) {
                       // Copies made before a refusal or a Cancel stay, and
                       // can be taken back; a move that stopped removes no
                       // original.
                       if (progress && progress->IsCancelled()) {
                           copied = false;
                           return;
                       }
                       if (progress)
                           progress->SetPos(++done);
                       if (!run.Copy(file)) {
                           copied = false;
                           return;
                       }
                   }
               });
    const std::uint64_t step = m_history.RecordStep(move ? res::StringId::IDS_DOC_STEP_MOVE
                                                         : res::StringId::IDS_DOC_STEP_PASTE,
                                                    run.TakeActions());
    m_moveStep = move ? step : 0;
    return copied;
}

} // namespace boxmoor
