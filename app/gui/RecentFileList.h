#pragma once

#include <QString>
#include <QStringList>

namespace boxmoor {

class SettingsStore;

// The File menu's list of recently opened archives, newest first, kept as
// "Recent File List/File1".."File8". Read at start-up; written back only by
// a run that ends well (a failed batch run leaves the stored list alone).
class RecentFileList {
public:
    static constexpr int kMaxEntries = 8;

    void Read(const SettingsStore& store);
    void Write(SettingsStore& store) const;

    // Moves the path to the front, adding it if new; the oldest entry falls
    // off past the limit. A relative path is made absolute first.
    void Add(const QString& path);
    void Remove(int index);

    const QStringList& Entries() const { return m_entries; }

    // The menu text of an entry: "&1 name" with the folder shortened so that
    // the text stays readable.
    static QString MenuText(int index, const QString& path);

private:
    QStringList m_entries;
};

} // namespace boxmoor
