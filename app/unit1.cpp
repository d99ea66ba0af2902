/*
 * Each click copies memo text out as UTF-8, passes it to a command and hands the resulting
 * TFormUpdate to ApplyUpdate, which changes the memos before showing a box.
 */
#include "app/unit1.h"

#include "app/application.h"
#include "app/cx_memo.h"
#include "form/form_boxes.h"
#include "form/form_commands.h"

namespace bytesetasm {

namespace {

std::string Utf8Text(TcxMemo& memo) {
  const QByteArray text = memo.Lines().Text().toUtf8();
  return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}

} // namespace

void TForm1::scButton1Click(QWidget* /*Sender*/) {
  ApplyUpdate(ByteSetToAssemblyCommand(Utf8Text(*cxMemo1), FConversion));
}

void TForm1::scButton2Click(QWidget* /*Sender*/) {
  ApplyUpdate(AssemblyToByteSetCommand(Utf8Text(*cxMemo1), Utf8Text(*cxMemo2), FConversion));
}

void TForm1::ApplyUpdate(const TFormUpdate& update) {
  // An absent text leaves its memo as it is; a present but empty one clears it.
  if (update.upperText) {
    cxMemo1->Lines().ReplaceText(QString::fromStdString(*update.upperText));
  }
  if (update.lowerText) {
    cxMemo2->Lines().ReplaceText(QString::fromStdString(*update.lowerText));
  }
  if (update.selection) {
    // Where the error is, before the box names it.
    TcxMemo* memo = update.selection->area == TFormArea::Upper ? cxMemo1 : cxMemo2;
    // Offsets count UTF-8 bytes in the memo's text after the replacements above.
    memo->Lines().SelectUtf8(update.selection->anchor, update.selection->caret);
    memo->setFocus();
  }
  if (!update.box) {
    return;
  }
  // Shown last, because the default presenter blocks until the box is dismissed.
  ShowFormBox(update.box->kind, QString::fromStdString(update.box->text), TApplication::Instance(),
              this);
}

} // namespace bytesetasm
