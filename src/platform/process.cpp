#include "platform/process.h"

#include <csignal>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vt {

void processsettings() {
    // A print service that drops the connection while a request is written to it is a failed
    // job, not the end of the program.
    std::signal(SIGPIPE, SIG_IGN);
#ifdef __GLIBC__
    // The PDF engine takes large buffers for every sheet it writes (chunks of megabytes to
    // compress a sheet) and frees them again. The C library would give that memory back to the
    // system each time, and the next sheet would fault it in afresh, page by page, a fifth of the
    // time of a long report. Freed memory is kept for reuse instead.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

}  // namespace vt
