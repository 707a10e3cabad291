// The compression level of files, set from the window: the level each file
// is packed at by the next save.
#include "document/ArchivePaths.h"
#include "document/BoxmoorDoc.h"
#include "engine/IArchiveFile.h"

namespace boxmoor {
namespace {

constexpr std::int32_t kHighestLevel = 9;

} // namespace

bool CBoxmoorDoc::SetCompression(const QStringList& files, std::int32_t level) {
    if (!m_pArchive || level < 0 || level > kHighestLevel)
        return false;
    auto changes = std::make_shared<std::vector<LevelChange>>();
    for (const QString& file : files) {
        const QString path = paths::WithBackslashes(file);
        std::int32_t oldLevel = 0;
        if (FAILED(m_pArchive->GetCompression(paths::ToWide(path), &oldLevel)) || oldLevel == level)
            continue;
        changes->push_back({path, oldLevel});
    }
    if (changes->empty())
        return true;
    if (!ApplyLevels(*changes, level, false))
        return false;
    RecordStep(res::StringId::IDS_DOC_STEP_COMPRESSION,
               {{[this, changes, level] { return ApplyLevels(*changes, level, true); },
                 [this, changes, level] { return ApplyLevels(*changes, level, false); }}});
    return true;
}

bool CBoxmoorDoc::ApplyLevels(const std::vector<LevelChange>& changes, std::int32_t newLevel,
                              bool backToOld) {
    const auto apply = [this, newLevel](const LevelChange& change, bool toOld) {
        const QString& path = change.path;
        if (FAILED(m_pArchive->SetCompression(paths::ToWide(path),
                                              toOld ? change.oldLevel : newLevel)))
            return false;
        DocNotification changed = DocNotification::ForPath(WM_DOC_FILECHANGED, path);
        changed.fileInfo = ReadFileInfo(path);
        NotifyViews(changed);
        return true;
    };
    for (auto change = changes.begin(); change != changes.end(); ++change) {
        if (apply(*change, backToOld))
            continue;
        // All or nothing: the files changed so far get back what they had.
        for (auto done = changes.begin(); done != change; ++done)
            apply(*done, !backToOld);
        return false;
    }
    // One mark for the whole change, not one per file.
    SetModifiedFlag(true);
    return true;
}

} // namespace boxmoor
