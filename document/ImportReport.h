#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace boxmoor {

// A disk file (or a folder with everything below it) the archive did not
// take, and why, in words.
struct NotImported {
    QString path;
    QString reason;
};

// What the last import or build met on disk besides the files it took.
struct ImportReport {
    // What exists below the included folders but is not in the archive.
    std::vector<NotImported> notAdded;
    // Lines that lose nothing but are worth saying: an included folder or
    // file that does not exist, a folder reached again through a link.
    QStringList notes;
    // The disk folders listed, in the order met: with the files the archive
    // takes from the disk, what it depends on.
    QStringList foldersWalked;
};

// "path (reason)", as a message lists it.
QString NotImportedLine(const NotImported& file);

// The paths of a message, one a line; a long list ends with how many more
// there are, so that the box stays on the screen.
QString ListedPaths(const QStringList& paths);

} // namespace boxmoor
