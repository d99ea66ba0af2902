// The window's layout: its caption, size, colour and font, and its controls in
// creation order with their places, sizes and texts (form_layout.h).
#include "app/qt/unit1.h"

#include "app/qt/align_layout.h"
#include "app/qt/button.h"
#include "app/qt/label.h"
#include "app/qt/panel.h"
#include "app/qt/text_area.h"
#include "form/form_layout.h"

#include <QFont>
#include <QMenu>
#include <QPalette>
#include <QRect>
#include <QSize>
#include <QString>

#include <string_view>

namespace bytesetasm {

namespace {

QString Text(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QRect Rect(const TFormRect& place) {
  return {place.left, place.top, place.width, place.height};
}

QSize Size(const TFormSize& size) {
  return {size.width, size.height};
}

// The font's pixel height at the design resolution; Qt scales it with the
// monitor. Where Tahoma is missing the sans-serif hint picks the closest
// face, and Qt's font fallback finds a CJK face for the Chinese captions.
QFont FormFont() {
  QFont font(Text(kFormFont.face));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(FormFontPixelHeight(kFormDesignDpi));
  return font;
}

} // namespace

TForm1::TForm1(const ListingOptions& conversion, QWidget* parent)
    : QWidget(parent), FConversion(conversion) {
  FConversion.lineEnd = "\r\n";

  setWindowTitle(Text(kFormCaption));
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
  setFont(FormFont());
  setMinimumSize(Size(kFormMinimumClientSize));
  resize(Size(kFormClientSize));

  // Siblings stack in creation order: one created later is drawn over the
  // ones created before it, as the form's controls are. Where the window is
  // lower than the upper and the lower panel together, if it is made so in
  // spite of its minimum size, the two overlap and scPanel2 (created second)
  // covers scPanel1; scPanel3, created last, lies over both but has no height
  // left then.
  scPanel1 = new TscPanel(this);
  scPanel1->setGeometry(Rect(kFormUpperPanel));
  cxMemo1 = new TcxMemo(scPanel1);
  cxMemo1->setGeometry(Rect(kFormUpperArea));
  cxMemo1->Lines().SetText(Text(kFormUpperStartUpText));
  scLabel1 = new TscLabel(Text(kFormUpperLabelText), scPanel1);
  scLabel1->setGeometry(Rect(kFormAreaLabel));
  auto* upperLayout = new TAlignLayout(scPanel1);
  upperLayout->AddAligned(scLabel1, kFormAreaLabelAlign);
  upperLayout->AddAligned(cxMemo1, kFormAreaAlign);

  scPanel2 = new TscPanel(this);
  scPanel2->setGeometry(Rect(kFormLowerPanel));
  cxMemo2 = new TcxMemo(scPanel2);
  cxMemo2->setGeometry(Rect(kFormLowerArea));
  scLabel2 = new TscLabel(Text(kFormLowerLabelText), scPanel2);
  scLabel2->setGeometry(Rect(kFormAreaLabel));
  auto* lowerLayout = new TAlignLayout(scPanel2);
  lowerLayout->AddAligned(scLabel2, kFormAreaLabelAlign);
  lowerLayout->AddAligned(cxMemo2, kFormAreaAlign);

  scPanel3 = new TscPanel(this);
  scPanel3->setGeometry(Rect(kFormMiddlePanel));
  scButton1 = new TscButton(Text(kFormButton1Caption), scPanel3);
  scButton1->setGeometry(Rect(kFormButton1));
  scButton1->SetOnClick([this](QWidget* Sender) { scButton1Click(Sender); });
  scButton2 = new TscButton(Text(kFormButton2Caption), scPanel3);
  scButton2->setGeometry(Rect(kFormButton2));
  scButton2->SetOnClick([this](QWidget* Sender) { scButton2Click(Sender); });

  auto* windowLayout = new TAlignLayout(this);
  windowLayout->AddAligned(scPanel1, kFormUpperPanelAlign);
  windowLayout->AddAligned(scPanel2, kFormLowerPanelAlign);
  windowLayout->AddAligned(scPanel3, kFormMiddlePanelAlign);

  // The areas' menus: the editor's own items and the form's.
  cxMemo1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cxMemo1, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = CreateUpperMenu(at);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(cxMemo1->viewport()->mapToGlobal(at));
  });
  cxMemo2->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(cxMemo2, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    QMenu* menu = CreateLowerMenu(at);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(cxMemo2->viewport()->mapToGlobal(at));
  });

  setTabOrder(cxMemo1, cxMemo2);
  setTabOrder(cxMemo2, scButton1);
  setTabOrder(scButton1, scButton2);
}

} // namespace bytesetasm
