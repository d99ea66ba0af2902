// TForm1, the program's one window: the byte-set text above, the two buttons
// in the middle band, the assembly text below.
//
// A click on scButton1 ("字节集转汇编") runs the conversion:
//   cxMemo1 text (CR LF) --UTF-8--> items --> bytes --> TCapstone (x86, 32-bit)
//   --> one "mnemonic  operands" line per instruction --> cxMemo2 text
// An item that is not an integer shows the application's error box; a
// disassembler that does not open gives "转换出错!".
//
// A click on scButton2 ("汇编转字节集") goes back:
//   cxMemo2 text --Assemble--> bytes --> "{ 85, 139, 236 }" + CR LF --> cxMemo1
// An assembly error changes neither area and shows the error box with the
// line, the column, the line's text and the reason.
//
// Either error also selects where it is (the invalid item in cxMemo1, the
// error's line from its end back to its column in cxMemo2), focuses that
// area and scrolls the caret into view, before the box shows.
//
// The upper area's right-click menu adds "粘贴十六进制" (the clipboard's hex
// bytes put in as a literal at the caret), the lower area's "复制为十六进制"
// and "复制为 置入代码" (the bytes of the literal the last 汇编转字节集
// wrote, enabled once one has).
//
// What each click computes lives in form_commands.h; this class only reads
// the areas, writes them back, selects and shows the box. Each area a click changes
// takes the change as one step of its undo history, so Ctrl+Z in that area
// brings its text back.
#pragma once

#include "core/conversion.h"
#include "form/form_commands.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class QMenu;
class QPoint;

namespace bytesetasm {

class TcxMemo;
class TscButton;
class TscLabel;
class TscPanel;

class TForm1 : public QWidget {
  Q_OBJECT

public:
  // `conversion` chooses the disassembler's configuration and the address of
  // the first instruction for both directions; the window always writes CR LF
  // line ends, whatever its lineEnd says.
  explicit TForm1(const ListingOptions& conversion = {}, QWidget* parent = nullptr);

  TscPanel* scPanel1;
  TcxMemo* cxMemo1;
  TscLabel* scLabel1;
  TscPanel* scPanel2;
  TcxMemo* cxMemo2;
  TscLabel* scLabel2;
  TscPanel* scPanel3;
  TscButton* scButton1;
  TscButton* scButton2;

  void scButton1Click(QWidget* Sender);
  void scButton2Click(QWidget* Sender);

  // The areas' right-click menus as they show at `at` (in the area's
  // coordinates); the caller owns them.
  QMenu* CreateUpperMenu(const QPoint& at);
  QMenu* CreateLowerMenu(const QPoint& at);
  void PasteHex();
  void CopyBytes(ByteFormat format);

private:
  void ApplyUpdate(const TFormUpdate& update);

  ListingOptions FConversion;
  // Which upper text the lower one was last listed from.
  TFormCommandState FCommands;
  // The bytes of the literal the last 汇编转字节集 wrote.
  std::optional<std::vector<std::uint8_t>> FLastBytes;
};

} // namespace bytesetasm
