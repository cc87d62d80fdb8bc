/* Taken in front of SDL 1.2's buffer swap with LD_PRELOAD: appends the time of every frame a
 * program presents (CLOCK_MONOTONIC, nanoseconds, as one native 64-bit integer) to the file
 * named by GLINTMERE_SWAP_LOG, so frames can be counted over any stretch of a run. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void SDL_GL_SwapBuffers(void) {
    static void (*swap)(void);
    static int log = -2;
    if (swap == NULL) {
        swap = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
    }
    if (swap != NULL) {
        swap();
    }
    if (log == -2) {
        const char* path = getenv("GLINTMERE_SWAP_LOG");
        log = path != NULL ? open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644) : -1;
    }
    if (log >= 0) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const int64_t nanoseconds = (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
        if (write(log, &nanoseconds, sizeof nanoseconds) != sizeof nanoseconds) {
            close(log);
            log = -1;
        }
    }
}
