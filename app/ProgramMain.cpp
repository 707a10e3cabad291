/*
 * Runs the program in stages: an information switch or an archive tool ends the run with its own
 * status, and otherwise the application object is made and run.
 */
#include "app/ProgramMain.h"

#include "app/ArchiveTools.h"
#include "app/InfoSwitches.h"

#include <cstdio>

namespace boxmoor {

int ProgramMain(int argc, char** argv, const ProgramFactories& factories) {
    // Comes first because QCoreApplication::arguments() needs a living application object.
    const auto application = factories.makeQtApplication(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    if (const auto text = InfoSwitchText(arguments)) {
        std::fputs(text->toUtf8().constData(), stdout);
        return 0;
    }
    if (const auto status = RunArchiveTool(arguments))
        return *status;
    const auto app = factories.makeBoxmoorApp(arguments);
    return app->Run();
}

} // namespace boxmoor
