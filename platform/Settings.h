#pragma once

#include <QtCore/QSettings>
#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QVariant>

#include <cstdint>

namespace boxmoor {

// Section names of the settings file.
namespace settings {
inline constexpr QStringView General = u"General";
inline constexpr QStringView ListView = u"ListView";
inline constexpr QStringView MainBarState = u"ControlBars/MainBarState";
inline constexpr QStringView RecentFileList = u"Recent File List";

// "General": the program that edits text files, when not the desktop's own.
inline constexpr QStringView TextEditor = u"TextEditor";
// "General": the most threads a save deflates and an extraction inflates on.
inline constexpr QStringView CompressionThreads = u"CompressionThreads";
// "General": the most edits the history keeps for undo.
inline constexpr QStringView UndoSteps = u"UndoSteps";
} // namespace settings

// The environment variable that caps those threads, ahead of the setting.
inline constexpr const char* kThreadsVariable = "BOXMOOR_THREADS";

// The per-user settings: an INI file of sections and keys. One object serves
// the whole program on the UI thread; values are read once where they are
// needed and written at the moments their owners choose.
class SettingsStore {
public:
    explicit SettingsStore(const QString& filePath);

    // $XDG_CONFIG_HOME (default ~/.config)/Hollowmere Ruruvivavav/VORN/Boxmoor.conf
    static QString DefaultFilePath();

    QString FilePath() const;

    // A section may name subsections with '/' ("ControlBars/MainBarState").
    QVariant Read(QStringView section, QStringView key, const QVariant& fallback = {}) const;
    void Write(QStringView section, QStringView key, const QVariant& value);
    void Remove(QStringView section, QStringView key);
    // Writes pending changes to the file; false when it cannot be written.
    bool Flush();

private:
    mutable QSettings m_settings;
};

// The program's settings at DefaultFilePath(), made on first use.
SettingsStore& AppSettings();

// The cap on the threads a save deflates and an extraction inflates on:
// BOXMOOR_THREADS when it is a positive whole number, else
// "General/CompressionThreads" when that is one, else 0 (one per core).
std::uint32_t CompressionThreadCap(const SettingsStore& settings);

// "General/UndoSteps" when it is a whole number, else 100.
std::uint32_t UndoStepCap(const SettingsStore& settings);

} // namespace boxmoor
