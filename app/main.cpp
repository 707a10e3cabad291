#include "app/BoxmoorApp.h"
#include "app/InfoSwitches.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char* argv[]) {
    // Batch runs need no display; the window takes a QApplication instead.
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);

    if (const auto text = boxmoor::InfoSwitchText(arguments)) {
        std::fputs(text->toUtf8().constData(), stdout);
        return 0;
    }
    boxmoor::CBoxmoorApp app(arguments);
    return app.Run();
}
