#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace boxmoor {

// A path as Make and ninja read it in a dependency file: a space after its
// run of backslashes doubled and one more, '#' and ':' after one backslash
// more, '$' doubled. None when ninja cannot read it back whatever the
// escaping: a character outside the few it takes in names (such as '&',
// '*', ';', quotes, tabs, line ends), or a ':' or '\' at the end.
std::optional<QString> DepfileEscaped(const QString& path);

// Writes, in one step, a Make-format rule of target with every prerequisite
// on a line of its own, each named once. The paths that cannot be named are
// left out and returned in unnamed. False when the file cannot be written.
bool WriteDepfile(const QString& file, const QString& target, const QStringList& prerequisites,
                  QStringList& unnamed);

} // namespace boxmoor
