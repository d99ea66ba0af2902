// The window as it opens and as it is resized: caption, size, controls and
// their places, tab order, the editors' behaviour and the start-up text.
#include "app/qt/button.h"
#include "app/qt/label.h"
#include "app/qt/panel.h"
#include "app/qt/text_area.h"
#include "app/qt/unit1.h"

#include "app_test_main.h"

#include <QApplication>
#include <QFontInfo>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextCursor>

#include <algorithm>

using bytesetasm::TForm1;

namespace {

// A control's place in its parent.
QRect Place(const QWidget* control) {
  return control->geometry();
}

} // namespace

class FormLayoutTest : public QObject {
  Q_OBJECT

private slots:
  void windowProperties() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.windowTitle(), QStringLiteral("汇编与字节集互转(易语言专用) by Varnok"));
    QCOMPARE(form.size(), QSize(472, 535));
    QCOMPARE(form.minimumSize(), QSize(432, 515));
    QCOMPARE(form.backgroundRole(), QPalette::Button);
    QCOMPARE(form.font().pixelSize(), 11);
    QVERIFY(form.font().families().contains(QStringLiteral("Tahoma")));
    QVERIFY(!form.isMaximized() && !form.isMinimized());
    const Qt::WindowFlags flags = form.windowFlags();
    QVERIFY(flags.testFlag(Qt::Window));
    QVERIFY(!flags.testFlag(Qt::Dialog));
  }

  void controlsAtDesignSize() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    const struct {
      const QWidget* control;
      const QWidget* parent;
      QRect place;
    } expected[] = {
        {form.scPanel1, &form, {0, 0, 472, 209}},
        {form.scLabel1, form.scPanel1, {0, 0, 472, 13}},
        {form.cxMemo1, form.scPanel1, {0, 13, 472, 196}},
        {form.scPanel3, &form, {0, 209, 472, 79}},
        {form.scButton1, form.scPanel3, {40, 24, 100, 35}},
        {form.scButton2, form.scPanel3, {332, 24, 100, 35}},
        {form.scPanel2, &form, {0, 288, 472, 247}},
        {form.scLabel2, form.scPanel2, {0, 0, 472, 13}},
        {form.cxMemo2, form.scPanel2, {0, 13, 472, 234}},
    };
    for (const auto& row : expected) {
      QCOMPARE(row.control->parentWidget(), row.parent);
      QCOMPARE(Place(row.control), row.place);
    }
    QCOMPARE(form.scLabel1->text(), QStringLiteral("字节区"));
    QCOMPARE(form.scLabel2->text(), QStringLiteral("汇编区"));
    QCOMPARE(form.scButton1->text(), QStringLiteral("字节集转汇编"));
    QCOMPARE(form.scButton2->text(), QStringLiteral("汇编转字节集"));
    for (const QWidget* panel :
         {static_cast<QWidget*>(form.scPanel1), static_cast<QWidget*>(form.scPanel2),
          static_cast<QWidget*>(form.scPanel3)}) {
      QCOMPARE(panel->backgroundRole(), QPalette::Button);
      QVERIFY(panel->autoFillBackground());
    }
  }

  void resizing_data() {
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("middleHeight");
    QTest::newRow("enlarged") << QSize(800, 900) << 900 - 209 - 247;
    QTest::newRow("narrower") << QSize(300, 535) << 79;
    QTest::newRow("exactly no middle band") << QSize(472, 456) << 0;
    QTest::newRow("below the two areas") << QSize(200, 300) << 0;
    QTest::newRow("tiny") << QSize(1, 1) << 0;
  }
  // The upper area keeps 209 at the top and the lower one 247 at the bottom;
  // the middle band takes what is left (the layout itself, with the window's
  // minimum size lifted).
  void resizing() {
    QFETCH(QSize, client);
    QFETCH(int, middleHeight);
    TForm1 form;
    form.setMinimumSize(0, 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(client);
    QTRY_COMPARE(form.size(), client);
    const int width = client.width();
    QCOMPARE(Place(form.scPanel1), QRect(0, 0, width, 209));
    QCOMPARE(Place(form.scPanel2), QRect(0, client.height() - 247, width, 247));
    QCOMPARE(Place(form.scPanel3), QRect(0, 209, width, middleHeight));
    QCOMPARE(Place(form.cxMemo1), QRect(0, 13, width, 196));
    QCOMPARE(Place(form.cxMemo2), QRect(0, 13, width, 234));
    QCOMPARE(Place(form.scLabel1), QRect(0, 0, width, 13));
    QCOMPARE(Place(form.scButton1), QRect(40, 24, 100, 35));
    QCOMPARE(Place(form.scButton2), QRect(332, 24, 100, 35));
  }

  // The window does not get smaller than the size at which every control is
  // whole: both buttons, both labels and both areas.
  void minimumSizeShowsEveryControl() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(1, 1);
    QTRY_COMPARE(form.size(), QSize(432, 515));
    const QRect client = form.rect();
    for (const QWidget* control :
         {static_cast<QWidget*>(form.scButton1), static_cast<QWidget*>(form.scButton2),
          static_cast<QWidget*>(form.scLabel1), static_cast<QWidget*>(form.scLabel2),
          static_cast<QWidget*>(form.cxMemo1), static_cast<QWidget*>(form.cxMemo2)}) {
      const QRect place(control->mapTo(&form, QPoint(0, 0)), control->size());
      QVERIFY2(client.contains(place), qPrintable(control->objectName()));
      // Not covered by a sibling: its middle belongs to it.
      const QWidget* atMiddle = form.childAt(place.center());
      QVERIFY(atMiddle == control || control->isAncestorOf(atMiddle));
    }
    QCOMPARE(Place(form.scPanel3), QRect(0, 209, 432, 59));
  }

  // Siblings stack in creation order, a later one over an earlier one: where
  // a window lower than 456 makes the areas overlap, the lower area's panel
  // (created after the upper one's) is on top, and the middle band (created
  // last, no height left) covers nothing.
  void overlapFollowsCreationOrder_data() {
    QTest::addColumn<int>("height");
    QTest::newRow("overlap of 56") << 400;
    QTest::newRow("lower area over all of the upper one") << 247;
  }
  void overlapFollowsCreationOrder() {
    QFETCH(int, height);
    TForm1 form;
    form.setMinimumSize(0, 0);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.resize(472, height);
    QTRY_COMPARE(form.size(), QSize(472, height));
    const QObjectList stacking = form.children(); // bottom to top
    QVERIFY(stacking.indexOf(form.scPanel1) < stacking.indexOf(form.scPanel2));
    QVERIFY(stacking.indexOf(form.scPanel2) < stacking.indexOf(form.scPanel3));
    // A point in both areas' panels, inside both editors.
    const QPoint both(200, std::min(200, height - 10));
    QVERIFY(form.scPanel1->geometry().contains(both));
    QVERIFY(form.scPanel2->geometry().contains(both));
    QVERIFY(form.scPanel2->isAncestorOf(form.childAt(both)));
    QCOMPARE(form.scPanel3->height(), 0);
  }

  // Enter and the keypad's Enter click the focused button, as Space does.
  void enterClicksFocusedButton() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (bytesetasm::TscButton* button : {form.scButton1, form.scButton2}) {
      int clicks = 0;
      const auto counter = QObject::connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
      button->setFocus();
      QTest::keyClick(button, Qt::Key_Return);
      QTest::keyClick(button, Qt::Key_Enter, Qt::KeypadModifier);
      QTest::keyClick(button, Qt::Key_Space);
      QCOMPARE(clicks, 3);
      // A held key clicks once.
      QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
      QApplication::sendEvent(button, &repeat);
      QCOMPARE(clicks, 3);
      QObject::disconnect(counter);
    }
    // The click ran the button's command.
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 195 }\r\n"));
    form.scButton1->setFocus();
    QTest::keyClick(form.scButton1, Qt::Key_Return);
    QCOMPARE(form.cxMemo2->Lines().Text(), QStringLiteral("ret  \r\n"));
  }

  void tabOrder() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    QTRY_COMPARE(QApplication::focusWidget(), form.cxMemo1);
    const QWidget* expected[] = {form.cxMemo2, form.scButton1, form.scButton2, form.cxMemo1};
    for (const QWidget* next : expected) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), next);
    }
    QCOMPARE(form.scLabel1->focusPolicy(), Qt::NoFocus);
    QCOMPARE(form.scPanel1->focusPolicy(), Qt::NoFocus);
  }

  void startUpText() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.cxMemo1->Lines().Text(), QStringLiteral("\r\n"));
    QCOMPARE(form.cxMemo1->textCursor().position(), 0);
    QVERIFY(!form.cxMemo1->textCursor().hasSelection());
    QCOMPARE(form.cxMemo2->Lines().Text(), QString());
  }

  // What the user first types lands in front of the start-up line break.
  void typingAfterStartUp() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTest::keyClicks(form.cxMemo1, QStringLiteral("{ 85 }"));
    QCOMPARE(form.cxMemo1->Lines().Text(), QStringLiteral("{ 85 }\r\n"));
  }

  void editorBehaviour() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    for (bytesetasm::TcxMemo* memo : {form.cxMemo1, form.cxMemo2}) {
      QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
      QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
      QVERIFY(!memo->isReadOnly());
    }
    // Enter in an editor breaks the line and does not click a button.
    for (const QPushButton* button : {form.scButton1, form.scButton2}) {
      QVERIFY(!button->isDefault());
      QVERIFY(!button->autoDefault());
    }
    form.cxMemo2->setFocus();
    QTest::keyClicks(form.cxMemo2, QStringLiteral("ab"));
    QTest::keyClick(form.cxMemo2, Qt::Key_Return);
    QTest::keyClick(form.cxMemo2, Qt::Key_Enter);
    QTest::keyClicks(form.cxMemo2, QStringLiteral("c"));
    QCOMPARE(form.cxMemo2->Lines().Text(), QStringLiteral("ab\r\n\r\nc"));
    // Focusing an editor with text does not select it.
    form.scButton1->setFocus();
    form.cxMemo2->setFocus(Qt::TabFocusReason);
    QVERIFY(!form.cxMemo2->textCursor().hasSelection());
  }
};

BYTESETASM_APP_TEST_MAIN(FormLayoutTest)
#include "form_layout_test.moc"
