#include "app/BoxmoorApp.h"
#include "app/InfoSwitches.h"
#ifdef BOXMOOR_WINDOW
#include "app/gui/WindowApp.h"
#endif

#include <QCoreApplication>

#include <cstdio>
#include <memory>

namespace {

// Batch runs need no display; windows need a QApplication, which is chosen
// before any application object exists.
std::unique_ptr<QCoreApplication> MakeQtApplication(int& argc, char** argv) {
#ifdef BOXMOOR_WINDOW
    return boxmoor::MakeQtApplication(argc, argv);
#else
    return std::make_unique<QCoreApplication>(argc, argv);
#endif
}

std::unique_ptr<boxmoor::CBoxmoorApp> MakeBoxmoorApp(QStringList arguments) {
#ifdef BOXMOOR_WINDOW
    return boxmoor::MakeBoxmoorApp(std::move(arguments));
#else
    return std::make_unique<boxmoor::CBoxmoorApp>(std::move(arguments));
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    const auto application = MakeQtApplication(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    if (const auto text = boxmoor::InfoSwitchText(arguments)) {
        std::fputs(text->toUtf8().constData(), stdout);
        return 0;
    }
    const auto app = MakeBoxmoorApp(arguments);
    return app->Run();
}
