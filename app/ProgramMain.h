#pragma once

#include "app/BoxmoorApp.h"

#include <QCoreApplication>
#include <QStringList>

#include <functional>
#include <memory>

namespace boxmoor {

// How a binary makes its two application objects: the Qt one first (it
// decides whether windows can open; never when mayUseDisplay is false),
// then Boxmoor's.
struct ProgramFactories {
    std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv, bool mayUseDisplay)>
        makeQtApplication;
    std::function<std::unique_ptr<CBoxmoorApp>(QStringList arguments)> makeBoxmoorApp;
};

// The whole run of a boxmoor binary: --help and --version, then start-up,
// the batch mode or the event loop, and the exit status.
int ProgramMain(int argc, char** argv, const ProgramFactories& factories);

} // namespace boxmoor
