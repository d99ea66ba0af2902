#include "app/qt/unit1.h"

#include "app/qt/application.h"
#include "app/qt/text_area.h"
#include "form/form_boxes.h"
#include "form/form_commands.h"
#include "form/form_layout.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

namespace bytesetasm {

namespace {

std::string Utf8Text(TcxMemo& memo) {
  const QByteArray text = memo.Lines().Text().toUtf8();
  return std::string(text.constData(), static_cast<std::size_t>(text.size()));
}

} // namespace

void TForm1::scButton1Click(QWidget* /*Sender*/) {
  ApplyUpdate(FCommands.ByteSetToAssembly(Utf8Text(*cxMemo1), FConversion));
}

void TForm1::scButton2Click(QWidget* /*Sender*/) {
  ApplyUpdate(FCommands.AssemblyToByteSet(Utf8Text(*cxMemo1), Utf8Text(*cxMemo2), FConversion));
}

QMenu* TForm1::CreateUpperMenu(const QPoint& at) {
  QMenu* menu = cxMemo1->createStandardContextMenu(at);
  menu->addSeparator();
  QAction* paste = menu->addAction(QString::fromUtf8(
      kFormPasteHexText.data(), static_cast<qsizetype>(kFormPasteHexText.size())));
  paste->setEnabled(!QGuiApplication::clipboard()->text().isEmpty());
  connect(paste, &QAction::triggered, this, [this] { PasteHex(); });
  return menu;
}

QMenu* TForm1::CreateLowerMenu(const QPoint& at) {
  QMenu* menu = cxMemo2->createStandardContextMenu(at);
  menu->addSeparator();
  const auto add = [&](std::string_view text, ByteFormat format) {
    QAction* copy =
        menu->addAction(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    copy->setEnabled(FLastBytes.has_value());
    connect(copy, &QAction::triggered, this, [this, format] { CopyBytes(format); });
  };
  add(kFormCopyHexText, ByteFormat::Hex);
  add(kFormCopyPutCodeText, ByteFormat::PutCode);
  return menu;
}

void TForm1::PasteHex() {
  const QByteArray clipboard = QGuiApplication::clipboard()->text().toUtf8();
  const TFormInsert insert = PasteHexCommand(
      std::string_view(clipboard.constData(), static_cast<std::size_t>(clipboard.size())));
  if (insert.text) {
    // At the caret, in place of the selection: one step of the area's undo.
    cxMemo1->insertPlainText(QString::fromStdString(*insert.text));
  }
  if (insert.box) {
    ShowFormBox(insert.box->kind, QString::fromStdString(insert.box->text),
                TApplication::Instance(), this);
  }
}

void TForm1::CopyBytes(ByteFormat format) {
  if (FLastBytes) {
    QGuiApplication::clipboard()->setText(
        QString::fromStdString(CopyBytesCommand(*FLastBytes, format)));
  }
}

void TForm1::ApplyUpdate(const TFormUpdate& update) {
  if (update.bytes) {
    FLastBytes = update.bytes;
  }
  if (update.upperText) {
    cxMemo1->Lines().ReplaceText(QString::fromStdString(*update.upperText));
  }
  if (update.lowerText) {
    cxMemo2->Lines().ReplaceText(QString::fromStdString(*update.lowerText));
  }
  if (update.selection) {
    // Where the error is, before the box names it.
    TcxMemo* memo = update.selection->area == TFormArea::Upper ? cxMemo1 : cxMemo2;
    memo->Lines().SelectUtf8(update.selection->anchor, update.selection->caret);
    memo->setFocus();
  }
  if (!update.box) {
    return;
  }
  ShowFormBox(update.box->kind, QString::fromStdString(update.box->text), TApplication::Instance(),
              this);
}

} // namespace bytesetasm
