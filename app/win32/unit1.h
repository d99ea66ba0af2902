// TForm1 on Windows, the program's one window as a native Win32 window: the
// byte-set text above, the two buttons in the middle band, the assembly text
// below. What a click computes lives in form_commands.h, the form's layout in
// form_layout.h; this class keeps the controls, their layout, the boxes and
// the events. Places and sizes are scaled from the layout's resolution to the
// resolution of the monitor that shows the window.
#pragma once

#include "core/conversion.h"
#include "form/form_commands.h"

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace bytesetasm::win32 {

class TForm1 {
public:
  // `conversion` chooses the disassembler's configuration and the address of
  // the first instruction for both directions. The first form created is the
  // application's main window.
  explicit TForm1(const ListingOptions& conversion = {});
  ~TForm1();
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;

  HWND Handle() const { return FHandle; }

  HWND scPanel1 = nullptr;
  HWND cxMemo1 = nullptr;
  HWND scLabel1 = nullptr;
  HWND scPanel2 = nullptr;
  HWND cxMemo2 = nullptr;
  HWND scLabel2 = nullptr;
  HWND scPanel3 = nullptr;
  HWND scButton1 = nullptr;
  HWND scButton2 = nullptr;

  void scButton1Click(HWND Sender);
  void scButton2Click(HWND Sender);

  // Shows a button's outcome: the areas' new texts, each one step of its
  // area's undo, then the selection (focused and scrolled into view), then
  // the box.
  void ApplyUpdate(const TFormUpdate& update);

  // The areas' menu items (kFormPasteHexText, kFormCopyHexText,
  // kFormCopyPutCodeText): hex from the clipboard put in at the upper
  // area's caret as a literal; the last literal a click wrote copied.
  void PasteHex();
  void CopyBytes(ByteFormat format);

private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommand(WPARAM wParam, LPARAM lParam);
  void AddMenuItems(int areaId, HMENU menu) const;
  int Scaled(int pixels) const;
  void SetDpi(UINT dpi);
  void AlignControls();

  ListingOptions FConversion;
  // Which upper text the lower one was last listed from.
  TFormCommandState FCommands;
  HWND FHandle = nullptr;
  HFONT FFont = nullptr;
  UINT FDpi = USER_DEFAULT_SCREEN_DPI;
  HWND FFocus = nullptr;
  // The bytes of the literal the last 汇编转字节集 wrote.
  std::optional<std::vector<std::uint8_t>> FLastBytes;
};

} // namespace bytesetasm::win32
