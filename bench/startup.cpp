// SPDX-License-Identifier: MIT
// Start-up to the complete first picture, as a user sees it: the shipped
// kelvari program on a real X server (a private Xvfb), from the spawn of a
// fresh process to the moment its window on the screen shows the whole
// picture it settles on (the panel, its texts and Cut's focus frame),
// against a plain Qt Widgets program that shows a window of the same size
// with a label in it, timed the same way, in paired, alternated runs. The
// picture is read back from the X server itself as fast as it answers, so
// nothing inside either program is trusted to say when it is done; each
// program's settled picture is learnt first from a run left alone until
// its window has not changed for a second.
//
//   bench_startup [--reps N] [--keep-pictures FOLDER] [--editor PATH] [--against PATH]
//   (--editor: another kelvari program to time; --against: another program
//   in place of the label window, say an older kelvari, to compare two builds)
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "paired.h"
#include "spawn.h"

namespace {

constexpr double kGoal = 1.15;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "bench_startup: %s\n", what.c_str());
    std::exit(1);
}

std::string FindOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    for (size_t at = 0; at <= all.size();) {
        size_t end = all.find(':', at);
        if (end == std::string::npos) end = all.size();
        std::string candidate = all.substr(at, end - at) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        at = end + 1;
    }
    return "";
}

// A private X server; its display number comes back through a pipe.
struct Xserver {
    pid_t pid = -1;
    std::string display;
    xcb_connection_t* c = nullptr;
    xcb_window_t root = 0;

    bool Start(const std::string& xvfb) {
        // The server writes its display number into the pipe's write end,
        // the one end it inherits.
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0) return false;
        fcntl(fds[1], F_SETFD, 0);
        pid = bench::Start({xvfb, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp", "-screen", "0",
                            "1280x1024x24", "-noreset"},
                           -1, false);
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return false;
        }
        char buf[32] = {};
        ssize_t n = read(fds[0], buf, sizeof buf - 1);
        close(fds[0]);
        if (n <= 0) return false;
        char name[40];
        std::snprintf(name, sizeof name, ":%d", std::atoi(buf));
        display = name;
        c = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(c)) return false;
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        return true;
    }
    ~Xserver() {
        if (c) xcb_disconnect(c);
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// The viewable top-level window of at least 50 x 50 pixels, and its size.
struct Shown {
    xcb_window_t window = 0;
    int width = 0, height = 0;
};

Shown FindWindow(Xserver& x) {
    Shown s;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(x.c, xcb_query_tree(x.c, x.root), nullptr);
    if (!tree) return s;
    xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0 && !s.window; --i) {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, children[i]), nullptr);
        const bool viewable =
            a && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT;
        std::free(a);
        if (!viewable) continue;
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, children[i]), nullptr);
        if (g && g->width >= 50 && g->height >= 50) s = {children[i], g->width, g->height};
        std::free(g);
    }
    std::free(tree);
    return s;
}

std::vector<uint8_t> Grab(Xserver& x, const Shown& s) {
    xcb_get_image_reply_t* img =
        xcb_get_image_reply(x.c,
                            xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, s.window, 0, 0, uint16_t(s.width),
                                          uint16_t(s.height), ~0u),
                            nullptr);
    std::vector<uint8_t> pixels;
    if (img) {
        const uint8_t* p = xcb_get_image_data(img);
        pixels.assign(p, p + xcb_get_image_data_length(img));
        std::free(img);
    }
    return pixels;
}

struct Program {
    std::string name;
    std::vector<std::string> argv;
    std::vector<uint8_t> settled;  // the picture it settles on
    int width = 0, height = 0;
};

pid_t Spawn(const Program& p) {
    const pid_t pid = bench::Start(p.argv, -1, false);
    if (pid < 0) Fail("cannot start " + p.argv[0]);
    return pid;
}

// Ends a run and waits for it; its processor time.
double Stop(pid_t pid) {
    kill(pid, SIGKILL);
    int status;
    rusage u{};
    wait4(pid, &status, 0, &u);
    return double(u.ru_utime.tv_sec) + double(u.ru_utime.tv_usec) / 1e6 + double(u.ru_stime.tv_sec) +
           double(u.ru_stime.tv_usec) / 1e6;
}

// A run left alone until its window has not changed for a second: the
// picture the program settles on.
void Learn(Xserver& x, Program& p) {
    pid_t pid = Spawn(p);
    const double start = bench::Now();
    std::vector<uint8_t> last;
    double since = 0;
    while (bench::Now() - start < 20) {
        Shown s = FindWindow(x);
        std::vector<uint8_t> now = s.window ? Grab(x, s) : std::vector<uint8_t>{};
        if (!now.empty() && now == last) {
            if (bench::Now() - since >= 1.0) {
                p.settled = now;
                p.width = s.width;
                p.height = s.height;
                break;
            }
        } else {
            last = now;
            since = bench::Now();
        }
        usleep(20000);
    }
    Stop(pid);
    if (p.settled.empty()) Fail(p.name + " never settled on a picture");
}

// One timed run: from just before the spawn to the first reading of its
// window that shows the settled picture. The processor time is the
// program's own until then (it is stopped at once), read when it has ended.
bench::Time TimeToPicture(Xserver& x, const Program& p) {
    const double start = bench::Now();
    pid_t pid = Spawn(p);
    double seen = -1;
    while (bench::Now() - start < 20) {
        Shown s = FindWindow(x);
        if (s.window && s.width == p.width && s.height == p.height && Grab(x, s) == p.settled) {
            seen = bench::Now() - start;
            break;
        }
    }
    const double cpu = Stop(pid);
    if (seen < 0) Fail(p.name + " did not show its settled picture within 20 s");
    // The server forgets the window before the next run looks for one.
    while (FindWindow(x).window) usleep(1000);
    return {seen, cpu};
}

void WritePicture(const std::string& path, const Program& p) {
    // Z pixmap at depth 24 on 32 bits per pixel: B, G, R, unused.
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
    for (size_t i = 0; i + 3 < p.settled.size(); i += 4) {
        const uint8_t rgb[3] = {p.settled[i + 2], p.settled[i + 1], p.settled[i]};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    int reps = 31;
    std::string keep, editorPath, againstPath;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--reps") == 0) reps = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--keep-pictures") == 0) keep = argv[i + 1];
        if (std::strcmp(argv[i], "--editor") == 0) editorPath = argv[i + 1];
        if (std::strcmp(argv[i], "--against") == 0) againstPath = argv[i + 1];
    }
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) {
        std::printf("startup: skipped: no Xvfb (scripts/install-deps bench installs it)\n");
        return 0;
    }
    Xserver x;
    if (!x.Start(xvfb)) Fail("the private X server did not start");
    const char* tmp = std::getenv("TMPDIR");
    std::string runtime = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvari-startup-XXXXXX";
    if (!mkdtemp(runtime.data())) Fail("mkdtemp");
    chmod(runtime.c_str(), 0700);
    setenv("DISPLAY", x.display.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    unsetenv("QT_QPA_PLATFORM");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    const std::string build = bench::SelfDir();
    Program editor;
    editor.name = "kelvari";
    editor.argv = {editorPath.empty() ? build + "/kelvari" : editorPath};
    Learn(x, editor);
    Program reference;
    reference.name = "the label window";
    reference.argv = {build + "/qt-reference-window", std::to_string(editor.width),
                      std::to_string(editor.height)};
    if (!againstPath.empty()) reference = {againstPath, {againstPath}, {}, 0, 0};
    Learn(x, reference);
    if (!keep.empty()) {
        WritePicture(keep + "/kelvari.ppm", editor);
        WritePicture(keep + "/reference.ppm", reference);
    }
    bench::Pair p = bench::Alternate(
        reps, [&] { return TimeToPicture(x, editor); }, [&] { return TimeToPicture(x, reference); });

    std::printf("startup: the shipped kelvari on a private Xvfb (%s), window %dx%d, SDL_AUDIODRIVER=%s\n",
                x.display.c_str(), editor.width, editor.height, std::getenv("SDL_AUDIODRIVER"));
    bench::Header("Start-up to the complete first picture on the X server, paired runs", "kelvari",
                  "Qt window with a label");
    bench::Row("start to complete first picture", "Qt window + label, same size", p, {kGoal, true}, {}, "",
               "none (shown; to that moment)");
    std::error_code ec;
    std::filesystem::remove_all(runtime, ec);
    return 0;
}
