// quillon: the student app. Starts the application with its delegate in the chosen container, against the
// configured service (or the demo service given on the command line), then runs the front end: a desktop
// window, a headless tour that writes screenshots, the headless main loop until interrupted, or (for the
// start-up benchmark) one rendered frame, announced on standard output, before exiting.
#include <time.h>

#include <iostream>
#include <string>

#include "AppLauncher.h"

int main(int argc, char** argv) {
    timespec entered{};
    clock_gettime(CLOCK_MONOTONIC, &entered);
    AppLauncher::Options options;
    std::string error;
    if (!AppLauncher::parseArguments(argc, argv, options, error)) {
        std::cerr << "quillon: " << error << "\n" << AppLauncher::usage();
        return 2;
    }
    if (options.help) {
        std::cout << AppLauncher::usage();
        return 0;
    }
    if (options.firstFrame || options.emptyFrame) {
        // For the start-up benchmark: when main was entered, so it can tell the time spent before it
        // (loading and relocating the libraries, static constructors).
        std::cout << "main at: " << static_cast<long long>(entered.tv_sec) * 1000000000LL + entered.tv_nsec
                  << std::endl;
    }
    return AppLauncher::run(options, argc, argv);
}
