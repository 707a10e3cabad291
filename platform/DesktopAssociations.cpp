/*
 * Gathers what the desktop lacks to open this program's files, then writes it as a MIME package,
 * desktop entries and default programs. The Register calls write no files: they fill one record
 * per identifier in m_identifiers and raise write flags, which Apply reads later. RegisterProgId
 * has to come before RegisterExtension, because the MIME type is made from the type name it
 * stores. Apply goes package, entries, defaults, so that an entry that failed can still withdraw
 * its default. WriteFiles ignores the flags and writes the package and every entry into the folder
 * it is given.
 */
#include "platform/DesktopAssociations.h"

#include "platform/FileLauncher.h"
#include "platform/MessageBox.h"
#include "platform/MimeAppsList.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

#include <algorithm>

namespace boxmoor {
namespace {

// Searches the user's own folder and the system-wide ones, so a copy in either counts as
// installed.
bool IsInstalled(QStandardPaths::StandardLocation location, const QString& file) {
    return !QStandardPaths::locate(location, file).isEmpty();
}

// The type's default program as the desktop picks it: the first entry named
// in the strongest list that is installed.
QString EffectiveDefault(const QString& mimeType) {
    for (const QString& path : MimeAppsListFiles()) {
        QFile file(path);
        // A list that is absent or unreadable is passed over, and the weaker ones after it still
        // get their say.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QString& id :
             MimeAppsList(QString::fromUtf8(file.readAll())).DefaultsFor(mimeType)) {
            // Lists may still name programs that have been removed; such an id must not count as a
            // default, or RegisterExtension would leave the type without a working one.
            if (IsInstalled(QStandardPaths::ApplicationsLocation, id))
                return id;
        }
    }
    return {};
}

// Replaces the file as a whole, so that no reader meets half of it.
bool WriteTextFile(const QString& path, const QString& text) {
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = text.toUtf8();
    // After a short write commit is not reached, and QSaveFile drops its temporary file on
    // destruction, so the old file stays as it was.
    return file.write(bytes) == bytes.size() && file.commit();
}

// Empty for a file that is not there; nothing for one that cannot be read,
// which must then not be replaced.
std::optional<QString> ReadTextFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return QString();
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

} // namespace

CDesktopAssociations::CDesktopAssociations(QString programPath, TextEditorLookup textEditor)
    : m_programPath(std::move(programPath)), m_textEditorLookup(std::move(textEditor)) {}

// Relative to a data folder, so the same string serves the search in IsInstalled and the path that
// WritePackage writes.
QString CDesktopAssociations::PackageFile() {
    return QStringLiteral("mime/packages/boxmoor.xml");
}

QString CDesktopAssociations::DesktopId(const QString& identifier) {
    return identifier + QStringLiteral(".desktop");
}

QString CDesktopAssociations::EntryFile(const QString& identifier) {
    return QStringLiteral("applications/") + DesktopId(identifier);
}

bool CDesktopAssociations::RegisterProgId(const QString& identifier, const QString& typeName,
                                          bool forced) {
    Identifier& record = m_identifiers[identifier];
    record.typeName = typeName;
    // The flag is raised here but not lowered, so the result can be true because of an earlier
    // call for the same identifier.
    if (forced || !IsInstalled(QStandardPaths::ApplicationsLocation, DesktopId(identifier)))
        record.writeEntry = true;
    return record.writeEntry;
}

bool CDesktopAssociations::AddVerb(const QString& identifier, bool forced, PendingVerb verb) {
    Identifier& record = m_identifiers[identifier];
    // Registering a verb again replaces it and moves it to the end; two with one name would give
    // the entry two action groups with the same heading. This has to precede the move below, which
    // empties the name compared here.
    std::erase_if(record.verbs, [&](const PendingVerb& v) { return v.verb == verb.verb; });
    record.verbs.push_back(std::move(verb));
    // A verb lives in the entry: it is missing when the entry is, or when
    // the entry found lacks it.
    if (forced || !IsInstalled(QStandardPaths::ApplicationsLocation, DesktopId(identifier)) ||
        InstalledEntryLacks(identifier, record.verbs.back()))
        record.writeEntry = true;
    return record.writeEntry;
}

bool CDesktopAssociations::InstalledEntryLacks(const QString& identifier, const PendingVerb& verb) {
    // Neither case can be judged by looking for an action group: "open" is the entry's own Exec
    // line, and Program leaves out an editor verb when there is no editor. Without this test both
    // would look missing on each start and the entry would be rewritten every time.
    if (verb.verb == kOpenVerb || (verb.program == VerbProgram::TextEditor && !TextEditor()))
        return false;
    const std::optional<QString> entry = ReadTextFile(
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, DesktopId(identifier)));
    // An entry that cannot be read is left alone.
    return entry && !entry->contains(QStringLiteral("\n[Desktop Action %1]\n").arg(verb.verb));
}

const std::optional<QStringList>& CDesktopAssociations::TextEditor() {
    // The outer optional tells whether the lookup was made, the inner one whether it found an
    // editor. "None" is thus remembered too and not asked for again.
    if (!m_textEditor)
        m_textEditor = m_textEditorLookup ? m_textEditorLookup() : std::nullopt;
    return *m_textEditor;
}

bool CDesktopAssociations::RegisterShellVerb(const QString& identifier, bool forced,
                                             const QString& argument, const QString& verb,
                                             const QString& displayText, VerbProgram program) {
    return AddVerb(identifier, forced, {verb, displayText, program, {argument}});
}

bool CDesktopAssociations::RegisterShellVerbWithSwitch(
    const QString& identifier, bool forced, const QString& argument, const QString& switchText,
    const QString& verb, const QString& displayText, VerbProgram program) {
    // The switch makes the command three words long, so DesktopEntryText hides an "open" verb
    // registered this way from the menus.
    return AddVerb(identifier, forced, {verb, displayText, program, {switchText, argument}});
}

bool CDesktopAssociations::RegisterExtension(const QString& identifier, const QString& extension,
                                             bool forced) {
    Identifier& record = m_identifiers[identifier];
    // Extensions that differ only in case share one glob, and the spelling registered first is
    // kept.
    if (!record.extensions.contains(extension, Qt::CaseInsensitive))
        record.extensions << extension;
    // One package serves all identifiers, so once this is set, later calls return true for other
    // identifiers as well.
    if (forced || !IsInstalled(QStandardPaths::GenericDataLocation, PackageFile()))
        m_writePackage = true;
    const QString mimeType = MimeTypeForTypeName(record.typeName);
    if (forced || EffectiveDefault(mimeType).isEmpty())
        record.writeDefault = true;
    return m_writePackage || record.writeDefault;
}

std::optional<DesktopProgram> CDesktopAssociations::Program(const QString& identifier,
                                                            const Identifier& record) {
    DesktopProgram program{
        identifier, record.typeName, MimeTypeForTypeName(record.typeName), record.extensions, {}};
    for (const PendingVerb& pending : record.verbs) {
        QStringList command;
        if (pending.program == VerbProgram::ThisProgram) {
            // Without a program path the whole entry is given up, whereas a missing editor costs
            // only its own verb.
            if (m_programPath.isEmpty())
                return std::nullopt;
            command = QStringList{m_programPath} + pending.arguments;
        } else {
            // Without an editor the desktop still offers its own text
            // programs for the script; the verb is left out.
            const std::optional<QStringList>& editor = TextEditor();
            if (!editor)
                continue;
            // The verb's arguments take the place of the file in the editor's command: an editor
            // {e, -w, %1} and arguments {-x, %1} give {e, -w, -x, %1}.
            for (const QString& word : *editor) {
                if (word == kFileArgument)
                    command << pending.arguments;
                else
                    command << word;
            }
        }
        program.verbs.push_back({pending.verb, pending.displayText, command});
    }
    return program;
}

bool CDesktopAssociations::WriteEntry(const QString& dataFolder, const QString& identifier,
                                      const Identifier& record) {
    const std::optional<DesktopProgram> program = Program(identifier, record);
    // There is no text when Program gave nothing, a command cannot be written, or no "open" verb
    // was registered; the file on disk is then left untouched.
    const std::optional<QString> text =
        program ? DesktopEntryText(*program, LoadQString(res::StringId::IDS_APP_TITLE))
                : std::nullopt;
    return text && WriteTextFile(QDir(dataFolder).filePath(EntryFile(identifier)), *text);
}

bool CDesktopAssociations::WritePackage(const QString& dataFolder) const {
    std::vector<DesktopProgram> types;
    // Takes in every identifier, not just those found missing, because the file is replaced as a
    // whole and a type left out would vanish from it. Verbs stay empty, since the package text
    // does not use them.
    for (const auto& [identifier, record] : m_identifiers) {
        types.push_back({identifier,
                         record.typeName,
                         MimeTypeForTypeName(record.typeName),
                         record.extensions,
                         {}});
    }
    return WriteTextFile(QDir(dataFolder).filePath(PackageFile()), MimePackageText(types));
}

bool CDesktopAssociations::ApplyPackage(const QString& dataHome, IDesktopCommands& commands) {
    if (!m_writePackage)
        return true;
    // The write comes first because the tool builds its database from the package files. The
    // tool's own result is not looked at, so only the file decides the return value.
    const bool written = WritePackage(dataHome);
    // The user's own database is rebuilt whole each time: syncing every file
    // to disk would only make the first start wait seconds.
    commands.Query(QStringLiteral("env"), {QStringLiteral("PKGSYSTEM_ENABLE_FSYNC=0"),
                                           QStringLiteral("update-mime-database"),
                                           QDir(dataHome).filePath(QStringLiteral("mime"))});
    return written;
}

bool CDesktopAssociations::ApplyEntries(const QString& dataHome, IDesktopCommands& commands) {
    bool any = false;
    bool written = true;
    for (auto& [identifier, record] : m_identifiers) {
        if (!record.writeEntry)
            continue;
        any = true;
        // A failure does not end the loop; the remaining entries are still written. An older entry
        // that is still installed keeps its claim to be the default.
        if (!WriteEntry(dataHome, identifier, record)) {
            written = false;
            // No default may name an entry that is not there.
            record.writeDefault =
                record.writeDefault &&
                IsInstalled(QStandardPaths::ApplicationsLocation, DesktopId(identifier));
        }
    }
    // One refresh after the loop covers all entries, and it is skipped when none was due.
    if (any) {
        commands.Query(QStringLiteral("update-desktop-database"),
                       {QDir(dataHome).filePath(QStringLiteral("applications"))});
    }
    return written;
}

bool CDesktopAssociations::ApplyDefaults() const {
    // With no default to set, mimeapps.list is neither read nor rewritten.
    if (std::none_of(m_identifiers.begin(), m_identifiers.end(),
                     [](const auto& item) { return item.second.writeDefault; }))
        return true;
    const QString listPath =
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
            .filePath(QStringLiteral("mimeapps.list"));
    // A missing list starts out empty, but an unreadable one stops here: writing would replace the
    // user's choices with ours alone.
    const std::optional<QString> listText = ReadTextFile(listPath);
    if (!listText)
        return false;
    MimeAppsList list(*listText);
    for (const auto& [identifier, record] : m_identifiers) {
        if (record.writeDefault)
            list.MakeDefault(MimeTypeForTypeName(record.typeName), DesktopId(identifier));
    }
    return WriteTextFile(listPath, list.Text());
}

bool CDesktopAssociations::Apply(IDesktopCommands& commands) {
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const bool package = ApplyPackage(dataHome, commands);
    const bool entries = ApplyEntries(dataHome, commands);
    // ApplyDefaults stands first so that it runs even when the package or an entry failed; behind
    // the other two, && would skip it. The write flags stay set, so a second Apply writes the same
    // parts again.
    return ApplyDefaults() && package && entries;
}

bool CDesktopAssociations::WriteFiles(const QString& dataFolder) {
    bool written = WritePackage(dataFolder);
    // WriteEntry stands before "written" for the same reason: after one failure the other entries
    // are still tried.
    for (const auto& [identifier, record] : m_identifiers)
        written = WriteEntry(dataFolder, identifier, record) && written;
    return written;
}

} // namespace boxmoor
