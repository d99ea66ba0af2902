#include "app/unit1.h"

#include "app/application.h"
#include "app/cx_memo.h"
#include "asm/assembler.h"

#include <string>

namespace bytesetasm {

void TForm1::scButton1Click(QWidget* /*Sender*/) {
  cxMemo2->Lines().Clear();
  const QByteArray text = cxMemo1->Lines().Text().toUtf8();
  std::string listing;
  if (ConvertByteSetToAssembly(std::string_view(text.constData(), text.size()), listing,
                               FConversion) != CS_ERR_OK) {
    TApplication::Instance().ShowMessage(QStringLiteral("转换出错!"), this);
    return;
  }
  cxMemo2->Lines().SetText(QString::fromStdString(listing));
}

void TForm1::scButton2Click(QWidget* /*Sender*/) {
  const QByteArray source = cxMemo2->Lines().Text().toUtf8();
  const assembler::AssemblyResult result =
      assembler::Assemble(std::string_view(source.constData(), source.size()), FConversion.address);
  if (result.error) {
    TApplication::Instance().ShowError(
        QString::fromStdString(assembler::ChineseMessage(*result.error)), this);
    return;
  }
  cxMemo1->Lines().SetText(QString::fromStdString(assembler::FormatByteSet(result.bytes)) +
                           QStringLiteral("\r\n"));
}

} // namespace bytesetasm
