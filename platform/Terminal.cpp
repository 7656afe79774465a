/*
 * isatty gives 0 on error too, so failure means no.
 */
#include "platform/Terminal.h"

#include <unistd.h>

namespace terminal {

bool standardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

}  // namespace terminal
