/* Preloaded into the unmodified game by bench/startup.sh (LD_PRELOAD): the first call of
 * SDL_GL_SwapWindow is the end of the first frame. It prints one line on standard error,
 *   FIRST_FRAME realtime_ns=<CLOCK_REALTIME> vmhwm_kb=<peak resident memory so far>
 * and, when KESTROVA_PROBE_EXIT=1, ends the process at once (a start-up measurement needs
 * nothing after that frame). Every later swap passes straight through. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef void (*SwapFunction)(SDL_Window*);

static long PeakResidentKb(void) {
    FILE* status = fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    if (!status)
        return -1;
    while (fgets(line, sizeof line, status))
        if (strncmp(line, "VmHWM:", 6) == 0)
            kb = strtol(line + 6, NULL, 10);
    fclose(status);
    return kb;
}

void SDL_GL_SwapWindow(SDL_Window* window) {
    static SwapFunction real = NULL;
    static int swaps = 0;
    if (!real)
        real = (SwapFunction)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    real(window);
    if (swaps++ == 0) {
        struct timespec now;
        clock_gettime(CLOCK_REALTIME, &now);
        fprintf(stderr, "FIRST_FRAME realtime_ns=%lld vmhwm_kb=%ld\n",
                (long long)now.tv_sec * 1000000000LL + now.tv_nsec, PeakResidentKb());
        fflush(stderr);
        const char* exitNow = getenv("KESTROVA_PROBE_EXIT");
        if (exitNow && strcmp(exitNow, "1") == 0)
            _exit(0);
    }
}
