#include "app/programmain.h"

#include <csignal>

int main(int argc, char** argv)
{
    // A write past the file size limit (RLIMIT_FSIZE) would end the program, and every unsaved change
    // with it: ignored, the write fails with EFBIG and the save shows its error, as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    return ProgramMain(argc, argv);
}
