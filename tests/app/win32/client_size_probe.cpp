// Prints the client area of the top-level window with the given caption as
// "WIDTHxHEIGHT+LEFT+TOP" (its top-left corner on the desktop), for the
// end-to-end check: under Wine's virtual desktop the X window is the whole
// frame, and only Windows knows where the client area is.
#include <windows.h>

#include <cstdio>

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: client_size_probe CAPTION\n", stderr);
    return 2;
  }
  const HWND window = FindWindowW(nullptr, argv[1]);
  RECT client;
  POINT origin{0, 0};
  if (window == nullptr || !GetClientRect(window, &client) || !ClientToScreen(window, &origin)) {
    std::fputs("client_size_probe: no such window\n", stderr);
    return 1;
  }
  std::printf("%ldx%ld+%ld+%ld\n", client.right, client.bottom, origin.x, origin.y);
  return 0;
}
