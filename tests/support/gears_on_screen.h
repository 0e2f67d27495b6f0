// Watches a gears program (es2gears_x11, started directly or through a launcher) draw
// on the X screen: counts the screen's clearly red, green and blue pixels while it runs,
// then stops it. Linux/X11 only.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char **environ;

namespace testsupport {

// Pixels of the screen whose colour is clearly red, green or blue.
struct GearColours {
    int red = 0, green = 0, blue = 0;
    bool allShown() const { return red > 200 && green > 200 && blue > 200; }
};

inline GearColours screenColours(::Display *x) {
    GearColours count;
    XWindowAttributes root{};
    XGetWindowAttributes(x, DefaultRootWindow(x), &root);
    XImage *image = XGetImage(x, DefaultRootWindow(x), 0, 0, unsigned(root.width),
                              unsigned(root.height), AllPlanes, ZPixmap);
    if (!image) return count;
    for (int y = 0; y < root.height; y += 2)
        for (int px = 0; px < root.width; px += 2) {
            const unsigned long pixel = XGetPixel(image, px, y);
            const int r = int(pixel >> 16 & 0xFF), g = int(pixel >> 8 & 0xFF),
                      b = int(pixel & 0xFF);
            count.red += r > 2 * g + 40 && r > 2 * b + 40;
            count.green += g > 2 * r + 40 && g > b + 40;
            count.blue += b > r + 60 && b > g + 60;
        }
    XDestroyImage(image);
    return count;
}

struct GearsRun {
    bool started = false;
    bool stillRunning = false; // when the watching ended: the program did not end early
    GearColours colours;
    std::string maps; // the program's /proc/PID/maps then: which libraries it runs on
};

// Starts `argv` (argv[0] a path) with its output discarded, waits up to about 8 s for
// all three colours on the screen, then stops the program.
inline GearsRun watchGears(const std::vector<std::string> &args) {
    GearsRun run;
    std::vector<char *> argv;
    for (const std::string &argument : args) argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    run.started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    if (!run.started) return run;

    if (::Display *x = XOpenDisplay(nullptr)) {
        for (int attempt = 0; attempt < 40; ++attempt) { // up to about 8 s on a slow machine
            usleep(200000);
            run.colours = screenColours(x);
            if (run.colours.allShown()) break;
        }
        XCloseDisplay(x);
    }
    int status = 0;
    run.stillRunning = waitpid(child, &status, WNOHANG) == 0;
    if (run.stillRunning) {
        std::ifstream maps("/proc/" + std::to_string(child) + "/maps");
        run.maps.assign(std::istreambuf_iterator<char>(maps), std::istreambuf_iterator<char>());
    }
    kill(child, SIGTERM);
    waitpid(child, &status, 0);
    return run;
}

} // namespace testsupport
