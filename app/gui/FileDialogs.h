#pragma once

#include "resources/FileTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace boxmoor {

// Numbers of the file-type table entries the frame uses.
enum FileTypeEntry : int {
    kFileTypeAllFiles = 0,
    kFileTypeArchive = 33,
    kFileTypeArchiveScript = 34,
    kFileTypeCount = res::kFileTypeCount,
};

// The filter text of the chosen file-type entries, in the order given: each
// entry as "description|patterns|", then one '|' that ends the filter. A
// number without an entry adds nothing.
QString BuildFilterString(const std::vector<int>& entries);

// The same filter in the form Qt's file dialogs take, one "description
// (patterns)" item per entry. "*.*" becomes "*", since on this platform a
// name without a dot is a file too.
QStringList FilterStringToNameFilters(const QString& filter);

// The frame's archive dialogs: archive files first, then all files, with
// "Arch00" as the default extension. Both return an empty path on cancel.
QString AskOpenArchivePath(QWidget* owner);
// The open dialog under another title, for a command that only reads the
// file it asks for.
QString AskExistingArchivePath(QWidget* owner, const QString& title);
QString AskSaveArchivePath(QWidget* owner, const QString& initialPath);

} // namespace boxmoor
