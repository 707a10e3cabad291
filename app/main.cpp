// The headless boxmoor: the batch modes on the console, no windows.
#include "app/ProgramMain.h"

int main(int argc, char* argv[]) {
    return boxmoor::ProgramMain(argc, argv,
                                {[](int& count, char** values) {
                                     return std::make_unique<QCoreApplication>(count, values);
                                 },
                                 [](QStringList arguments) {
                                     return std::make_unique<boxmoor::CBoxmoorApp>(
                                         std::move(arguments),
                                         std::make_unique<boxmoor::CFileAssociations>());
                                 }});
}
