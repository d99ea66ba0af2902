// Times one user action on a window of an X display as the user feels it:
// from the moment the action is sent until a stretch of the window shows a
// change and, with --idle PID, the program's main thread waits for input
// again (its event loop is back).
//
//   window_probe WINDOW X Y WIDTH HEIGHT [--idle PID [--asleep MS]] -- COMMAND [ARGS...]
//
// WINDOW is an X window's id, or "root" for the whole screen.
// The stretch (in window coordinates) is read before COMMAND runs (xdotool,
// sending the keys or the click), then read again every millisecond until a
// pixel differs. A WIDTH of 0 waits for no change, only 20 ms for the program
// to take the input. The main thread waits for input when it is found asleep
// every millisecond for MS milliseconds in a row (default 3; a Wine program's
// thread also sleeps for a moment on each call to the Wine server). Prints
// the seconds from the start of COMMAND to the change, or with --idle to the
// start of that sleep; exit status 1 when nothing happened within 600 s.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kTimeout = std::chrono::seconds(600);

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

struct ImageDestroyer {
  void operator()(XImage* image) const { XDestroyImage(image); }
};
using Image = std::unique_ptr<XImage, ImageDestroyer>;

Image Grab(Display* display, Window window, int x, int y, int width, int height) {
  return Image(XGetImage(display, window, x, y, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), AllPlanes, ZPixmap));
}

bool SameImage(const XImage* a, const XImage* b) {
  const auto bytes =
      static_cast<std::size_t>(a->bytes_per_line) * static_cast<std::size_t>(a->height);
  return a->bytes_per_line == b->bytes_per_line && std::memcmp(a->data, b->data, bytes) == 0;
}

bool RunCommand(char** argv) {
  const pid_t child = fork();
  if (child == 0) {
    execvp(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

// The program's main thread (its event loop) waits for input again: it is
// found asleep for `asleepFor` in a row, read every millisecond. Gives the
// time it was first found asleep in that stretch.
std::optional<Clock::time_point> WaitIdle(const std::string& pid, Clock::duration asleepFor,
                                          Clock::time_point deadline) {
  const std::string path = "/proc/" + pid + "/task/" + pid + "/stat";
  std::optional<Clock::time_point> since;
  while (Clock::now() < deadline) {
    std::ifstream stat(path);
    std::string line;
    if (!std::getline(stat, line)) {
      return std::nullopt; // the program ended
    }
    // The state follows the command name, which is in parentheses.
    const std::size_t close = line.rfind(')');
    const char state = close + 2 < line.size() ? line[close + 2] : '?';
    const Clock::time_point now = Clock::now();
    if (state != 'S') {
      since.reset();
    } else if (!since) {
      since = now;
    } else if (now - *since >= asleepFor) {
      return since;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
  int separator = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--") == 0) {
      separator = i;
      break;
    }
  }
  if (separator < 6 || separator + 1 >= argc) {
    std::fputs("usage: window_probe WINDOW X Y WIDTH HEIGHT [--idle PID [--asleep MS]] -- "
               "COMMAND...\n",
               stderr);
    return 2;
  }
  const int x = std::atoi(argv[2]);
  const int y = std::atoi(argv[3]);
  const int width = std::atoi(argv[4]);
  const int height = std::atoi(argv[5]);
  std::string idlePid;
  auto asleepFor = std::chrono::milliseconds(3);
  for (int i = 6; i < separator; i += 2) {
    if (i + 1 < separator && std::strcmp(argv[i], "--idle") == 0) {
      idlePid = argv[i + 1];
    } else if (i + 1 < separator && std::strcmp(argv[i], "--asleep") == 0) {
      asleepFor = std::chrono::milliseconds(std::atoi(argv[i + 1]));
    } else {
      std::fprintf(stderr, "window_probe: unknown option %s\n", argv[i]);
      return 2;
    }
  }

  const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  if (!display) {
    std::fprintf(stderr, "window_probe: no X display\n");
    return 2;
  }
  const Window window = std::strcmp(argv[1], "root") == 0 ? DefaultRootWindow(display.get())
                                                          : std::strtoul(argv[1], nullptr, 0);
  Image before;
  if (width > 0) {
    before = Grab(display.get(), window, x, y, width, height);
    if (!before) {
      std::fprintf(stderr, "window_probe: cannot read the window\n");
      return 2;
    }
  }

  const Clock::time_point start = Clock::now();
  const Clock::time_point deadline = start + kTimeout;
  if (!RunCommand(argv + separator + 1)) {
    std::fprintf(stderr, "window_probe: the command failed\n");
    return 2;
  }
  if (width > 0) {
    for (;;) {
      const Image now = Grab(display.get(), window, x, y, width, height);
      if (now && !SameImage(before.get(), now.get())) {
        break;
      }
      if (Clock::now() > deadline) {
        return 1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  Clock::time_point end = Clock::now();
  if (!idlePid.empty()) {
    const auto idle = WaitIdle(idlePid, asleepFor, deadline);
    if (!idle) {
      return 1;
    }
    end = std::max(end, *idle);
  }
  std::printf("%.3f\n", std::chrono::duration<double>(end - start).count());
  return 0;
}
