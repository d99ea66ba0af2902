// The window's layout: its caption, size, colour and font, and its controls in
// creation order with their places, sizes and texts.
#include "app/unit1.h"

#include "app/align_layout.h"
#include "app/cx_memo.h"
#include "app/sc_button.h"
#include "app/sc_label.h"
#include "app/sc_panel.h"

#include <QFont>
#include <QPalette>

namespace bytesetasm {

namespace {

// Tahoma 8 pt at 96 dots per inch is 11 pixels; Qt scales it with the monitor.
// Where Tahoma is missing the sans-serif hint picks the closest face, and Qt's
// font fallback finds a CJK face for the Chinese captions.
QFont FormFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

} // namespace

TForm1::TForm1(const ListingOptions& conversion, QWidget* parent)
    : QWidget(parent), FConversion(conversion) {
  FConversion.lineEnd = "\r\n";

  setWindowTitle(QStringLiteral("汇编与字节集互转(易语言专用) by Varnok"));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setFont(FormFont());
  setMinimumSize(0, 0);
  resize(472, 535);

  scPanel1 = new TscPanel(this);
  scPanel1->setGeometry(0, 0, 472, 209);
  cxMemo1 = new TcxMemo(scPanel1);
  cxMemo1->setGeometry(0, 13, 472, 196);
  cxMemo1->Lines().SetText(QStringLiteral("\r\n"));
  scLabel1 = new TscLabel(QStringLiteral("字节区"), scPanel1);
  scLabel1->setGeometry(0, 0, 472, 13);
  auto* upperLayout = new TAlignLayout(scPanel1);
  upperLayout->AddAligned(scLabel1, TAlign::alTop);
  upperLayout->AddAligned(cxMemo1, TAlign::alClient);

  scPanel2 = new TscPanel(this);
  scPanel2->setGeometry(0, 288, 472, 247);
  cxMemo2 = new TcxMemo(scPanel2);
  cxMemo2->setGeometry(0, 13, 472, 234);
  scLabel2 = new TscLabel(QStringLiteral("汇编区"), scPanel2);
  scLabel2->setGeometry(0, 0, 472, 13);
  auto* lowerLayout = new TAlignLayout(scPanel2);
  lowerLayout->AddAligned(scLabel2, TAlign::alTop);
  lowerLayout->AddAligned(cxMemo2, TAlign::alClient);

  scPanel3 = new TscPanel(this);
  scPanel3->setGeometry(0, 209, 472, 79);
  scButton1 = new TscButton(QStringLiteral("字节集转汇编"), scPanel3);
  scButton1->setGeometry(40, 24, 100, 35);
  scButton1->SetOnClick([this](QWidget* Sender) { scButton1Click(Sender); });
  scButton2 = new TscButton(QStringLiteral("汇编转字节集"), scPanel3);
  scButton2->setGeometry(332, 24, 100, 35);
  scButton2->SetOnClick([this](QWidget* Sender) { scButton2Click(Sender); });

  auto* windowLayout = new TAlignLayout(this);
  windowLayout->AddAligned(scPanel1, TAlign::alTop);
  windowLayout->AddAligned(scPanel2, TAlign::alBottom);
  windowLayout->AddAligned(scPanel3, TAlign::alClient);

  setTabOrder(cxMemo1, cxMemo2);
  setTabOrder(cxMemo2, scButton1);
  setTabOrder(scButton1, scButton2);
}

} // namespace bytesetasm
