#pragma once

#include "document/CopyWatcher.h"
#include "engine/Result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

namespace boxmoor {

class CArchiveEditor;
class CArchiveListing;
class CFolderNavigation;
class CImporter;
class IDocumentCore;

// The copies of archive items handed to their programs, the write-back of
// what their programs saved, and the temporary files that hold them.
class COpenedCopies {
public:
    // A copy counts as saved once its writes have been quiet for settleTime.
    COpenedCopies(IDocumentCore& core, const CFolderNavigation& navigation,
                  const CArchiveListing& listing, const CArchiveEditor& editor, CImporter& importer,
                  std::chrono::milliseconds settleTime)
        : m_core(core), m_navigation(navigation), m_listing(listing), m_editor(editor),
          m_importer(importer), m_copySettleTime(settleTime) {}

    // Opens the item of the current folder with its program (see CBoxmoorDoc).
    [[nodiscard]] HRESULT OpenItem(const QString& name);
    [[nodiscard]] HRESULT LaunchFile(const QString& diskPath);
    // The copies that their programs saved since the last time, offered
    // for updating the archive.
    void OfferSavedCopies();
    // Before the document is closed or renewed (see CBoxmoorDoc).
    bool OfferChangedCopies();
    void DeleteTempFiles();

private:
    void WatchCopy(const QString& diskPath, const QString& archivePath);
    bool WriteBack(const WatchedCopy& copy);
    // A copy of the file's content as it is now, for the archive to take
    // (the program may go on writing its own copy); empty on failure.
    QString TakeSnapshot(const QString& diskPath, const QString& name);
    // A new folder "<kind>-XXXXXX" in the private temporary folder, removed
    // with the temporary files; empty when it cannot be made.
    QString NewTempFolder(const QString& kind);

    IDocumentCore& m_core;
    const CFolderNavigation& m_navigation;
    const CArchiveListing& m_listing;
    const CArchiveEditor& m_editor;
    CImporter& m_importer;
    QStringList m_tempFolders;
    QStringList m_tempFiles;
    // The copy each opened item got, by the key of its archive path.
    QHash<QString, QString> m_openedCopies;
    // Made with the first watched copy: batch runs watch nothing.
    std::unique_ptr<CCopyWatcher> m_copies;
    std::chrono::milliseconds m_copySettleTime;
    bool m_offeringCopies = false;
};

} // namespace boxmoor
