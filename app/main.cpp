// judex: JUDEX in a window on the desktop, started in the data directory.

#include <cstdio>

#include "app/RunJudex.h"

#ifdef JUDEX_HAVE_SDL
#include "platform/sdl/SdlMain.h"
#endif

int main(int argc, char** argv) {
#ifdef JUDEX_HAVE_SDL
    return runInWindow(argc, argv, runJudex);
#else
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "judex: built without a window backend; use judex-play\n");
    return 1;
#endif
}
