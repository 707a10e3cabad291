// Writes the desktop entries and the MIME package that an install puts under
// its prefix, with the code that registers the program at start-up, so that
// both say the same.
//   boxmoor_desktop_files <program as installed> <data folder>
#include "app/FileAssociations.h"
#include "platform/DesktopAssociations.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fputs("usage: boxmoor_desktop_files <installed program> <data folder>\n", stderr);
        return 2;
    }
    // An installed entry cannot know the text editor of the machine it lands
    // on: the script's Edit comes with the registration at start-up.
    boxmoor::CDesktopAssociations desktop(arguments[1], {});
    boxmoor::RegisterFileAssociations(desktop, true);
    if (!desktop.WriteFiles(arguments[2])) {
        std::fputs("boxmoor_desktop_files: the files could not be written\n", stderr);
        return 1;
    }
    return 0;
}
