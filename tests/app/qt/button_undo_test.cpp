// Ctrl+Z after a click brings back the text the click replaced in an area:
// the user's own assembly that a bad literal wiped, a listing, a literal.
#include "app/qt/button.h"
#include "app/qt/text_area.h"
#include "app/qt/unit1.h"

#include "app_test_main.h"
#include "recorded_boxes.h"

#include <QTest>

using bytesetasm::TForm1;
using bytesetasm::testing::RecordedBoxes;

class ButtonUndoTest : public QObject {
  Q_OBJECT

private slots:
  void undoBringsBackTheAreaText_data() {
    QTest::addColumn<bool>("assemble");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("lower");
    QTest::newRow("listing over the user's assembly") << false << "{ 144 }\r\n"
                                                      << "mov eax, 1\r\nret";
    QTest::newRow("bad literal wipes the user's assembly") << false << "{ x }\r\n"
                                                           << "mov eax, 1\r\nret";
    QTest::newRow("literal over the user's literal") << true << "{ 1, 2, 3 }\r\n"
                                                     << "nop";
  }
  void undoBringsBackTheAreaText() {
    QFETCH(bool, assemble);
    QFETCH(QString, upper);
    QFETCH(QString, lower);
    RecordedBoxes boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo1->Lines().SetText(upper);
    form.cxMemo2->Lines().SetText(lower);
    bytesetasm::TcxMemo* changed = assemble ? form.cxMemo1 : form.cxMemo2;
    const QString before = changed->Lines().Text();

    QTest::mouseClick(assemble ? form.scButton2 : form.scButton1, Qt::LeftButton);
    QVERIFY(changed->Lines().Text() != before);
    QTest::keyClick(changed, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(changed->Lines().Text(), before);

    // Ctrl+Y redoes the click's change.
    QTest::keyClick(changed, Qt::Key_Y, Qt::ControlModifier);
    QVERIFY(changed->Lines().Text() != before);
  }

  // Text typed just before the click is what Ctrl+Z brings back.
  void clickIsOneStepAfterTyping() {
    RecordedBoxes boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 195 }\r\n"));
    form.cxMemo2->setFocus();
    QTest::keyClicks(form.cxMemo2, QStringLiteral("int3"));
    form.scButton1->click();
    QCOMPARE(form.cxMemo2->Lines().Text(), QStringLiteral("ret  \r\n"));
    QTest::keyClick(form.cxMemo2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.cxMemo2->Lines().Text(), QStringLiteral("int3"));
  }
};

BYTESETASM_APP_TEST_MAIN(ButtonUndoTest)
#include "button_undo_test.moc"
