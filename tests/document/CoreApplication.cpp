/*
 * Supplies a plain QCoreApplication, enough for tests that need no clipboard.
 */
#include "tests/document/DocTestSupport.h"

#include <QCoreApplication>

namespace boxmoor::test {

std::unique_ptr<QCoreApplication> MakeTestApplication(int& argc, char** argv) {
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace boxmoor::test
