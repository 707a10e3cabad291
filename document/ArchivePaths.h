#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <string>

namespace boxmoor::paths {

// Archive paths as the document handles them: '\' separated, '/' accepted on
// input, compared without regard to letter case.

inline constexpr QChar kSeparator = u'\\';

QString WithBackslashes(QString path);
// A folder path as the document keeps it: backslashes, one trailing
// backslash, "\" for an empty path.
QString NormalizedFolder(const QString& path);
// The path without its trailing backslash; "\" stays.
QString WithoutTrailingSeparator(QString path);
// Everything up to and including the last backslash.
QString ParentFolder(const QString& path);
bool SamePath(const QString& a, const QString& b);
// What paths are looked up by where SamePath decides: equal for the same path.
QString PathKey(const QString& path);

// A set of paths looked up as SamePath compares them, in constant time, so
// that a listing can ask about every row.
class PathSet {
public:
    PathSet() = default;
    explicit PathSet(const QStringList& paths);
    bool Contains(const QString& path) const;
    bool IsEmpty() const { return m_keys.isEmpty(); }

private:
    QSet<QString> m_keys;
};
// True when a component of the relative path, split at '\' and '/', is "."
// or "..": such a path could leave the folder it is meant to stay below.
bool HasDotComponent(const QString& relativePath);
// Whether the archive's code page (Windows-1252) holds every character.
bool FitsCodePage(const QString& text);

std::u16string ToWide(const QString& text);

} // namespace boxmoor::paths
