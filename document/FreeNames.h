#pragma once

#include <QSet>
#include <QString>

namespace boxmoor {

class IArchiveFile;

// The names already taken in one archive folder (its files or its
// subfolders), compared without regard to letter case.
class TakenNames {
public:
    TakenNames() = default;
    // listed: the archive gave a list (an empty folder gives none).
    TakenNames(bool listed, const QStringList& names);

    bool Listed() const { return m_listed; }
    bool Contains(const QString& name) const;
    // A name taken while a free-name search is still running (by a copy).
    void Add(const QString& name);

private:
    bool m_listed = false;
    QSet<QString> m_folded;
};

// What the archive lists in the folder (an archive path with trailing
// backslash); nothing listed when the listing fails.
TakenNames TakenFileNames(IArchiveFile& archive, const QString& folder);
TakenNames TakenFolderNames(IArchiveFile& archive, const QString& folder);

// A name with an earlier copy prefix taken apart: "Copy (3) of a.txt" is
// base "a.txt", number 3; "Copy of a.txt" number 0 as well as "a.txt".
struct CopyName {
    QString base;
    int number = 0;
};
CopyName ParseCopyName(const QString& name);

// name, else "name (2)", "name (3)", ...
QString FreeFolderName(const QString& name, const TakenNames& taken);
// From the copy number the name carries: the base, "Copy of " base,
// "Copy (n) of " base, the first not taken. A folder without a list leaves
// the name as it is.
QString FreeFileName(const QString& name, const TakenNames& taken);

} // namespace boxmoor
