#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <functional>
#include <memory>

namespace boxmoor {

// A folder only this user can enter (mode 0700), made with a unique name
// under $TMPDIR (default /tmp) and removed with everything in it when the
// object goes away. Files the program must put somewhere for a moment (files
// handed to other programs, the CRC data file of a save) live here.
class PrivateTempFolder {
public:
    // Null when the folder cannot be made.
    static std::unique_ptr<PrivateTempFolder> Create();
    ~PrivateTempFolder();
    PrivateTempFolder(const PrivateTempFolder&) = delete;
    PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;

    // Absolute, without a trailing separator.
    const QString& Path() const { return m_path; }

private:
    PrivateTempFolder(QString path, qint64 owner) : m_path(std::move(path)), m_owner(owner) {}
    QString m_path;
    qint64 m_owner; // the process that made it; a forked child leaves it alone
};

// Removes the private temporary folders under $TMPDIR that processes of this
// program left behind when they were killed: folders of this user whose
// name carries a process id that processGone says no longer runs. Links and
// other users' folders are left alone.
void RemoveAbandonedTempFolders(const std::function<bool(qint64 pid)>& processGone);

// The process's private temporary folder, made on first use and removed at
// exit. Empty when it cannot be made.
QString AppTempFolderPath();

} // namespace boxmoor
