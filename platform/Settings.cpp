#include "platform/Settings.h"

#include <QtCore/QStandardPaths>

namespace boxmoor {
namespace {

// QSettings keeps the keys of an INI file's [General] section at its top
// level (a group named "General" would be written as [%General]), so the
// program's "General" section maps to top-level keys and a hand-edited
// [General] section is read as the user wrote it.
QString SettingsKey(QStringView section, QStringView key) {
    if (section == settings::General)
        return key.toString();
    return section.toString() + u'/' + key.toString();
}

} // namespace

SettingsStore::SettingsStore(const QString& filePath)
    : m_settings(filePath, QSettings::IniFormat) {}

QString SettingsStore::DefaultFilePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Hollowmere Ruruvivavav/VORN/Boxmoor.conf");
}

QString SettingsStore::FilePath() const {
    return m_settings.fileName();
}

QVariant SettingsStore::Read(QStringView section, QStringView key, const QVariant& fallback) const {
    return m_settings.value(SettingsKey(section, key), fallback);
}

void SettingsStore::Write(QStringView section, QStringView key, const QVariant& value) {
    m_settings.setValue(SettingsKey(section, key), value);
}

void SettingsStore::Remove(QStringView section, QStringView key) {
    m_settings.remove(SettingsKey(section, key));
}

bool SettingsStore::Flush() {
    m_settings.sync();
    return m_settings.status() == QSettings::NoError;
}

SettingsStore& AppSettings() {
    static SettingsStore store(SettingsStore::DefaultFilePath());
    return store;
}

std::uint32_t CompressionThreadCap(const SettingsStore& settings) {
    const auto positive = [](const QString& text) -> std::uint32_t {
        bool ok = false;
        const uint value = text.trimmed().toUInt(&ok);
        return ok ? value : 0;
    };
    if (const std::uint32_t fromEnvironment = positive(qEnvironmentVariable(kThreadsVariable)))
        return fromEnvironment;
    return positive(settings.Read(settings::General, settings::CompressionThreads).toString());
}

std::uint32_t UndoStepCap(const SettingsStore& settings) {
    bool ok = false;
    const uint value =
        settings.Read(settings::General, settings::UndoSteps).toString().trimmed().toUInt(&ok);
    return ok ? value : 100;
}

} // namespace boxmoor
