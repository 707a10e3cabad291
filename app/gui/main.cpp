// The boxmoor of the desktop: the window program when a display is usable,
// the batch modes on the console otherwise.
#include "app/ProgramMain.h"
#include "app/gui/WindowApp.h"

int main(int argc, char* argv[]) {
    return boxmoor::ProgramMain(argc, argv,
                                {&boxmoor::MakeQtApplication, &boxmoor::MakeBoxmoorApp});
}
