// The floor of a warm start: decoding the level's images and doing nothing else with them.
// bench/startup.sh passes the image files the game opens at start-up (the painted terrain
// cache among them) and compares the game's warm start with this figure.
//
//   kestrova_decode_images REPEATS FILE...
// Prints one line: DECODE files=… bytes=… median_ms=… (the median over REPEATS rounds).

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kestrova_decode_images REPEATS FILE...\n");
        return 2;
    }
    const int repeats = std::max(1, std::atoi(argv[1]));
    IMG_Init(IMG_INIT_JPG | IMG_INIT_PNG);
    std::vector<double> rounds;
    long long bytes = 0;
    for (int r = 0; r < repeats; ++r) {
        bytes = 0;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 2; i < argc; ++i) {
            SDL_Surface* surface = IMG_Load(argv[i]);
            if (!surface) {
                std::fprintf(stderr, "%s: %s\n", argv[i], IMG_GetError());
                return 1;
            }
            bytes += static_cast<long long>(surface->pitch) * surface->h;
            SDL_FreeSurface(surface);
        }
        rounds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(rounds.begin(), rounds.end());
    std::printf("DECODE files=%d bytes=%lld median_ms=%.1f\n", argc - 2, bytes, rounds[rounds.size() / 2]);
    IMG_Quit();
    return 0;
}
