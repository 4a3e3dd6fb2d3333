// The one executable: the desktop program with no arguments or one program
// file; the batch command otherwise.
#include "app/batch.h"
#include "platform/desktop.h"

int main(int argc, char** argv) {
    if (argc == 1 || (argc == 2 && argv[1][0] != '-')) return RUN_DESKTOP(argc, argv);
    return BATCH_MAIN(argc, argv);
}
