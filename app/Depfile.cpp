/*
 * Turns a target and its prerequisites into a Make-format rule on disk. WriteDepfile sends the
 * target and then the prerequisites through DepfileEscaped: a target that cannot be escaped ends
 * the run before a file is opened, while such a prerequisite is only set aside in unnamed. The
 * whole text is gathered in memory first and goes out through QSaveFile, which replaces the
 * destination only at commit.
 */
#include "app/Depfile.h"

#include <QFile>
#include <QSaveFile>
#include <QSet>

namespace boxmoor {
namespace {

// The characters ninja's depfile reader takes in a name as they stand.
bool IsPlain(QChar c) {
    if (c.unicode() >= 0x80)
        return true;
    if (c.isLetterOrNumber())
        return true;
    return QStringView(u"+,/_.~(){}%=@[]!-").contains(c);
}

} // namespace

std::optional<QString> DepfileEscaped(const QString& path) {
    if (path.isEmpty() || path.endsWith(u':') || path.endsWith(u'\\'))
        return std::nullopt;
    QString escaped;
    qsizetype backslashes = 0; // the run just written
    for (const QChar c : path) {
        if (c == u'\\') {
            escaped += c;
            ++backslashes;
            continue;
        }
        // The run's own backslashes are already written, so one more than their number doubles
        // them and escapes the space: one backslash before a space becomes three, none becomes
        // one.
        if (c == u' ')
            escaped += QString(backslashes + 1, u'\\');
        else if (c == u'#' || c == u':')
            escaped += u'\\';
        else if (c == u'$')
            escaped += u'$';
        else if (!IsPlain(c))
            return std::nullopt;
        escaped += c;
        backslashes = 0;
    }
    return escaped;
}

bool WriteDepfile(const QString& file, const QString& target, const QStringList& prerequisites,
                  QStringList& unnamed) {
    const std::optional<QString> rule = DepfileEscaped(target);
    if (!rule) {
        unnamed.append(target);
        return false;
    }
    QString text = *rule + u':';
    QSet<QString> named;
    for (const QString& path : prerequisites) {
        // Checked before the escaping, so a repeated path that cannot be named is also reported
        // once.
        if (named.contains(path))
            continue;
        named.insert(path);
        if (const std::optional<QString> escaped = DepfileEscaped(path))
            text += QStringLiteral(" \\\n  ") + *escaped;
        else
            unnamed.append(path);
    }
    text += u'\n';
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = QFile::encodeName(text);
    // After a short write commit is skipped, and an existing file keeps its old content.
    return out.write(bytes) == bytes.size() && out.commit();
}

} // namespace boxmoor
