#include "tests/support/PrivateHome.h"

#include <QDir>
#include <QFile>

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

} // namespace

PrivateHome::PrivateHome() {
    if (!m_root.isValid())
        return;
    QDir root(m_root.path());
    m_valid = true;
    for (const Variable& variable : kVariables)
        m_valid = m_valid && root.mkdir(QString::fromUtf8(variable.folder));
    // Qt refuses a runtime folder that others may enter.
    m_valid = m_valid &&
              QFile::setPermissions(RuntimeDir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ExeOwner);
}

QString PrivateHome::Folder(const char* name) const {
    return QDir(m_root.path()).filePath(QString::fromUtf8(name));
}

QString PrivateHome::Home() const {
    return Folder("home");
}
QString PrivateHome::ConfigHome() const {
    return Folder("config");
}
QString PrivateHome::DataHome() const {
    return Folder("data");
}
QString PrivateHome::CacheHome() const {
    return Folder("cache");
}
QString PrivateHome::RuntimeDir() const {
    return Folder("runtime");
}
QString PrivateHome::Temp() const {
    return Folder("tmp");
}

void PrivateHome::Enter() const {
    for (const Variable& variable : kVariables)
        qputenv(variable.name, QFile::encodeName(Folder(variable.folder)));
}

void PrivateHome::ApplyTo(QProcessEnvironment& environment) const {
    for (const Variable& variable : kVariables)
        environment.insert(QString::fromUtf8(variable.name), Folder(variable.folder));
}

const PrivateHome& EnterProcessHome() {
    static const PrivateHome home;
    static const bool entered = [] {
        if (!home.IsValid())
            qFatal("cannot make a private home for the tests in %s", qPrintable(QDir::tempPath()));
        home.Enter();
        return true;
    }();
    Q_UNUSED(entered);
    return home;
}

} // namespace boxmoor::test
