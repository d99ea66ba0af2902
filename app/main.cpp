// bytesetasm: the window. Start-up: the application object, then the one
// window, then the message loop until that window is closed. With Qt every
// top-level window has its own taskbar button, so the main window owns it.
#include "app/application.h"
#include "app/unit1.h"

int main(int argc, char** argv) {
  bytesetasm::TApplication application(argc, argv);
  bytesetasm::TForm1 Form1;
  Form1.show();
  return bytesetasm::TApplication::exec();
}
