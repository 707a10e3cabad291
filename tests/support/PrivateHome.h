#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

namespace boxmoor::test {

// A home of its own for the code under test: HOME, the XDG folders (the
// runtime one private to the user, as the desktop makes it) and TMPDIR, all
// inside one temporary folder that goes with everything in it. Settings,
// desktop registrations and temporary files of a test then never reach the
// user's own, nor one test's those of another.
class PrivateHome {
public:
    PrivateHome();

    bool IsValid() const { return m_valid; }
    QString Home() const;
    QString ConfigHome() const;
    QString DataHome() const;
    QString CacheHome() const;
    QString RuntimeDir() const;
    QString Temp() const;

    // Points this process at the folders; before a Qt application exists,
    // since Qt keeps some of the paths it read first.
    void Enter() const;
    // Points a child process at them.
    void ApplyTo(QProcessEnvironment& environment) const;

private:
    QString Folder(const char* name) const;

    QTemporaryDir m_root;
    bool m_valid = false;
};

// The private home of this test program, made and entered at the first call;
// later calls return the same one.
const PrivateHome& EnterProcessHome();

} // namespace boxmoor::test
