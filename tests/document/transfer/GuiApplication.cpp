#include "tests/document/DocTestSupport.h"

#include <QGuiApplication>

namespace boxmoor::test {

// The clipboard needs a platform: the offscreen one keeps it in the process.
std::unique_ptr<QCoreApplication> MakeTestApplication(int& argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QGuiApplication>(argc, argv);
}

} // namespace boxmoor::test
