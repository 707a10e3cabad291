/*
 * Brings archive paths into one form and compares them in it. Folder paths end in a backslash,
 * which lets callers join a name by plain appending. Lookups go through a case-folded key, on
 * insertion and on query alike.
 */
#include "document/ArchivePaths.h"

#include "engine/TextCodec.h"

namespace boxmoor::paths {

QString WithBackslashes(QString path) {
    path.replace(u'/', kSeparator);
    return path;
}

QString NormalizedFolder(const QString& path) {
    QString folder = WithBackslashes(path);
    if (folder.isEmpty())
        return QString(kSeparator);
    if (!folder.endsWith(kSeparator))
        folder.append(kSeparator);
    return folder;
}

QString WithoutTrailingSeparator(QString path) {
    if (path.size() > 1 && path.endsWith(kSeparator))
        path.chop(1);
    return path;
}

QString ParentFolder(const QString& path) {
    const QString normal = WithBackslashes(path);
    // A path that already ends in a backslash comes back whole; one without a backslash gives an
    // empty string, since -1 + 1 is 0.
    return normal.left(normal.lastIndexOf(kSeparator) + 1);
}

bool SamePath(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString PathKey(const QString& path) {
    return path.toCaseFolded();
}

PathSet::PathSet(const QStringList& paths) {
    m_keys.reserve(paths.size());
    for (const QString& path : paths)
        m_keys.insert(PathKey(path));
}

bool PathSet::Contains(const QString& path) const {
    return m_keys.contains(PathKey(path));
}

bool HasDotComponent(const QString& relativePath) {
    const QStringList parts = WithBackslashes(relativePath).split(kSeparator);
    // Whole components are compared, so "a\..b" passes while "a/../b" does not.
    return parts.contains(QStringLiteral(".")) || parts.contains(QStringLiteral(".."));
}

std::u16string ToWide(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

bool FitsCodePage(const QString& text) {
    const std::u16string wide = text.toStdU16String();
    // A character the code page lacks does not survive the way there and back, so the texts
    // differ.
    return AnsiToWide(WideToAnsi(wide)) == wide;
}

} // namespace boxmoor::paths
