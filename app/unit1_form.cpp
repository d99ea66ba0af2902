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

// The smallest client area that shows every control whole: both buttons
// (scButton2 ends at 332 + 100 across, both at 24 + 35 down in the middle
// band), both labels and all of both areas (209 above the band, 247 below).
constexpr QSize kMinimumClient(432, 209 + 24 + 35 + 247);

} // namespace

TForm1::TForm1(const ListingOptions& conversion, QWidget* parent)
    : QWidget(parent), FConversion(conversion) {
  FConversion.lineEnd = "\r\n";

  setWindowTitle(QStringLiteral("汇编与字节集互转(易语言专用) by Varnok"));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setFont(FormFont());
  setMinimumSize(kMinimumClient);
  resize(472, 535);

  // Siblings stack in creation order: one created later is drawn over the
  // ones created before it, as the form's controls are. Where the window is
  // lower than 456 (209 + 247), if it is made so in spite of its minimum
  // size, the upper and lower panels overlap and scPanel2 (created second)
  // covers scPanel1; scPanel3, created last, lies over both but has no height
  // left then.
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
