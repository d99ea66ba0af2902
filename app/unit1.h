// TForm1, the program's one window: the byte-set text above, the button in the
// middle band, the assembly listing below.
//
// A click on scButton1 ("字节集转汇编") runs the conversion:
//   cxMemo1 text (CR LF) --UTF-8--> items --> bytes --> TCapstone (x86, 32-bit)
//   --> one "mnemonic  operands" line per instruction --> cxMemo2 text
// An item that is not an integer raises EConvertError, which the application
// shows in its error box; a disassembler that does not open gives "转换出错!".
#pragma once

#include "core/conversion.h"

#include <QWidget>

namespace bytesetasm {

class TcxMemo;
class TscButton;
class TscLabel;
class TscPanel;

class TForm1 : public QWidget {
  Q_OBJECT

public:
  // `conversion` chooses the disassembler's configuration; the window always
  // writes CR LF line ends, whatever its lineEnd says.
  explicit TForm1(const ListingOptions& conversion = {}, QWidget* parent = nullptr);

  TscPanel* scPanel1;
  TcxMemo* cxMemo1;
  TscLabel* scLabel1;
  TscPanel* scPanel2;
  TcxMemo* cxMemo2;
  TscLabel* scLabel2;
  TscPanel* scPanel3;
  TscButton* scButton1;

  void scButton1Click(QWidget* Sender);

private:
  ListingOptions FConversion;
};

} // namespace bytesetasm
