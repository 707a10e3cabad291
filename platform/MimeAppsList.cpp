/*
 * Reads and changes the default programs of MIME types in the text of a mimeapps.list, and names
 * the paths where such lists may lie. Each call splits the text into lines anew and works only
 * within the defaults group, so comments and other groups keep their content. No disk file is read
 * or written here.
 */
#include "platform/MimeAppsList.h"

#include <QtCore/QDir>
#include <QtCore/QStandardPaths>

#include <optional>

namespace boxmoor {
namespace {

constexpr QStringView kDefaultsGroup = u"[Default Applications]";

bool IsGroupHeader(QStringView line) {
    return line.trimmed().startsWith(u'[');
}

// The key of a "key=value" line, when it is one.
std::optional<QStringView> KeyOf(QStringView line) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0 || line.trimmed().startsWith(u'#'))
        return std::nullopt;
    return line.left(equals).trimmed();
}

// Where the defaults group begins and ends (one past its last line that is
// not blank), or nothing when the file has none.
struct GroupRange {
    qsizetype header;
    qsizetype end;
};

std::optional<GroupRange> FindDefaultsGroup(const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed() != kDefaultsGroup)
            continue;
        qsizetype end = i + 1;
        // Only lines with text move the end. With the header at 0, an entry at 1, a blank line at
        // 2 and the next header at 3, the end is 2, so a new entry goes in above the blank line.
        for (qsizetype j = i + 1; j < lines.size() && !IsGroupHeader(lines[j]); ++j) {
            if (!lines[j].trimmed().isEmpty())
                end = j + 1;
        }
        return GroupRange{i, end};
    }
    return std::nullopt;
}

} // namespace

MimeAppsList::MimeAppsList(QString text) : m_text(std::move(text)) {}

QStringList MimeAppsList::DefaultsFor(QStringView mimeType) const {
    const QStringList lines = m_text.split(u'\n');
    const std::optional<GroupRange> group = FindDefaultsGroup(lines);
    if (!group)
        return {};
    for (qsizetype i = group->header + 1; i < group->end; ++i) {
        const QString& line = lines[i];
        // A line without a key gives an empty optional, which equals no MIME type.
        if (KeyOf(line) != mimeType)
            continue;
        QStringList ids;
        for (const QString& id : line.mid(line.indexOf(u'=') + 1).split(u';', Qt::SkipEmptyParts)) {
            if (!id.trimmed().isEmpty())
                ids << id.trimmed();
        }
        return ids;
    }
    return {};
}

void MimeAppsList::MakeDefault(const QString& mimeType, const QString& desktopId) {
    QStringList ids = DefaultsFor(mimeType);
    // Removed first so that the id is not listed twice: making b the default turns a;b;c into
    // b;a;c, with the others kept in order.
    ids.removeAll(desktopId);
    ids.prepend(desktopId);
    const QString entry = mimeType + u'=' + ids.join(u';') + u';';

    QStringList lines = m_text.split(u'\n');
    const std::optional<GroupRange> group = FindDefaultsGroup(lines);
    if (!group) {
        // The first line break ends an unfinished last line, the second sets the new group apart
        // with a blank line. An empty text needs neither.
        if (!m_text.isEmpty() && !m_text.endsWith(u'\n'))
            m_text += u'\n';
        if (!m_text.isEmpty())
            m_text += u'\n';
        m_text += kDefaultsGroup.toString() + u'\n' + entry + u'\n';
        return;
    }
    qsizetype at = group->end;
    for (qsizetype i = group->header + 1; i < group->end; ++i) {
        if (KeyOf(lines[i]) == mimeType) {
            // The new entry takes the old one's place. Removing a line makes group->end one too
            // high, so the loop has to stop here.
            lines.removeAt(i);
            at = i;
            break;
        }
    }
    lines.insert(at, entry);
    m_text = lines.join(u'\n');
}

QStringList MimeAppsListFiles() {
    QStringList desktops;
    for (const QString& desktop :
         qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts))
        desktops << desktop.toLower() + QStringLiteral("-mimeapps.list");
    desktops << QStringLiteral("mimeapps.list");

    QStringList files;
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation) +
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    // Config folders come before application folders, and within each the desktop's own names
    // before the general one: Foo:Bar gives foo-mimeapps.list, bar-mimeapps.list, mimeapps.list.
    // Paths are listed whether or not a file exists there.
    for (const QString& folder : folders) {
        for (const QString& name : desktops)
            files << QDir(folder).filePath(name);
    }
    return files;
}

} // namespace boxmoor
