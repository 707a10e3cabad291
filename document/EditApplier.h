#pragma once

#include "document/DocumentCore.h"
#include "document/EditHistory.h"
#include "engine/IArchiveFile.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace boxmoor {

class CArchiveListing;
class CProgressContext;

// The changes of the archive's tree that the edits are made of and the
// history replays: each one changes the archive, reports the change to the
// views and marks the document modified; what the archive refuses changes
// nothing.
class CEditApplier {
public:
    CEditApplier(IDocumentCore& core, const CArchiveListing& listing)
        : m_core(core), m_listing(listing) {}

    bool MoveItem(bool isFolder, const QString& from, const QString& to);
    bool TakeItem(const QString& path, bool isFolder, DetachedItem* item);
    bool PutItem(const QString& path, bool isFolder, const DetachedItem& item);
    // Takes the files and folders out, answering how to put them back.
    // With progress: one step of its bar per item, and its Cancel stops
    // before the next one.
    std::vector<EditAction> RemoveItems(const QStringList& files, const QStringList& folders,
                                        CProgressContext* progress = nullptr);
    bool ApplyFlags(bool download, bool crc);
    bool GetDownload() const;
    bool GetCrc() const;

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
    EditAction FlagsAction(bool download, bool crc);

    // A file's level before a SetCompression.
    struct LevelChange {
        QString path;
        std::int32_t oldLevel = 0;
    };
    // Every file gets newLevel, or back its old level; all or none.
    bool ApplyLevels(const std::vector<LevelChange>& changes, std::int32_t newLevel,
                     bool backToOld);

private:
    // The message that refuses putting the item back: a file whose data lies
    // in a disk file that changed since it was added. Empty when none.
    static QString ChangedDiskFileMessage(const DetachedItem& item);
    IArchiveFile& Archive() const { return *m_core.GetArchive(); }

    IDocumentCore& m_core;
    const CArchiveListing& m_listing;
};

} // namespace boxmoor
