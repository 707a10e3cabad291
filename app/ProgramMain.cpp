#include "app/ProgramMain.h"

#include "app/ArchiveTools.h"
#include "app/CommandLineInfo.h"
#include "app/InfoSwitches.h"

#include <cstdio>

namespace boxmoor {

namespace {

// The arguments before Qt has read them, as it will decode them.
QStringList EarlyArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int ProgramMain(int argc, char** argv, const ProgramFactories& factories) {
    // A silent batch run shows nothing, so it needs no display and must not
    // depend on one that might not answer.
    const bool mayUseDisplay = !IsSilentBatchRun(EarlyArguments(argc, argv));
    const auto application = factories.makeQtApplication(argc, argv, mayUseDisplay);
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
