/*
 * Builds one temporary folder holding a subfolder for each listed environment variable, then
 * points those variables at them. The work sits in a constructor that a function-local static runs
 * on the first call, and the static's destruction at normal exit removes the folder. Any failure
 * ends the program through qFatal, so no test goes on with the user's own folders.
 */
#include "tests/support/PrivateHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <array>

namespace boxmoor::test {
namespace {

struct Variable {
    const char* name;
    const char* folder;
};

constexpr std::array kVariables{
    Variable{"HOME", "home"},
    Variable{"XDG_CONFIG_HOME", "config"},
    Variable{"XDG_DATA_HOME", "data"},
    Variable{"XDG_CACHE_HOME", "cache"},
    Variable{"XDG_RUNTIME_DIR", "runtime"},
    Variable{"TMPDIR", "tmp"},
};

class PrivateHome {
public:
    PrivateHome() {
        if (!m_root.isValid())
            qFatal("cannot make a private home for the tests in %s", qPrintable(QDir::tempPath()));
        for (const Variable& variable : kVariables) {
            if (!QDir(m_root.path()).mkdir(QString::fromUtf8(variable.folder)))
                qFatal("cannot make %s in %s", variable.folder, qPrintable(m_root.path()));
        }
        // Qt refuses a runtime folder that others may enter.
        const QString runtime = Folder("runtime");
        if (!QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner))
            qFatal("cannot make %s private", qPrintable(runtime));
        // Set last: the root was made under the old TMPDIR, and no variable ever names a folder
        // that does not exist yet.
        for (const Variable& variable : kVariables)
            qputenv(variable.name, QFile::encodeName(Folder(variable.folder)));
    }

private:
    QString Folder(const char* name) const {
        return QDir(m_root.path()).filePath(QString::fromUtf8(name));
    }

    QTemporaryDir m_root;
};

} // namespace

void EnterProcessHome() {
    static const PrivateHome home;
}

} // namespace boxmoor::test
