// The headless boxmoor: the batch modes on the console, no windows.
#include "app/ProgramMain.h"

int main(int argc, char* argv[]) {
    return boxmoor::ProgramMain(argc, argv,
                                {[](int& count, char** values, bool) {
                                     return std::make_unique<QCoreApplication>(count, values);
                                 },
                                 [](QStringList arguments) {
                                     // No window can open an archive here: the
                                     // desktop is left to the window program.
                                     return std::make_unique<boxmoor::CBoxmoorApp>(
                                         std::move(arguments));
                                 }});
}
