// A click on "字节集转汇编": the listing in the lower area, the error box for an
// item that is not an integer, and the box for a disassembler that does not
// open.
#include "app/qt/button.h"
#include "app/qt/text_area.h"
#include "app/qt/unit1.h"

#include "app_test_main.h"
#include "recorded_boxes.h"

#include <QTest>
#include <QTextDocument>

using bytesetasm::MessageBoxRequest;
using bytesetasm::TForm1;
using bytesetasm::testing::RecordedBoxes;

namespace {

// The test program's file name gives the title every box carries.
const QString kTitle = QStringLiteral("conversion_click_tests");

// Types `text` as the user would, "\n" as the Enter key.
void Type(QWidget* editor, const QString& text) {
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      QTest::keyClick(editor, Qt::Key_Return);
    }
    QTest::keyClicks(editor, lines[i]);
  }
}

void ClickConvert(TForm1& form) {
  QTest::mouseClick(form.scButton1, Qt::LeftButton);
}

} // namespace

class ConversionClickTest : public QObject {
  Q_OBJECT

private slots:
  void listingOfValidText_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listing");
    QTest::newRow("literal in front of the start-up line break")
        << "{ 85, 139, 236 }"
        << "push  ebp\r\nmov  ebp, esp\r\n";
    QTest::newRow("instruction without operands") << "{ 195 }"
                                                  << "ret  \r\n";
    QTest::newRow("values over several lines") << "{ 85,\n139,\n236 }"
                                               << "push  ebp\r\nmov  ebp, esp\r\n";
    QTest::newRow("bytes that do not decode") << "{ 255, 255 }"
                                              << ".byte  0xff\r\n.byte  0xff\r\n";
    QTest::newRow("untouched start-up text") << ""
                                             << "";
  }
  void listingOfValidText() {
    QFETCH(QString, typed);
    QFETCH(QString, listing);
    RecordedBoxes boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    Type(form.cxMemo1, typed);
    const QString upper = form.cxMemo1->Lines().Text();

    ClickConvert(form);

    QCOMPARE(form.cxMemo2->Lines().Text(), listing);
    QCOMPARE(form.cxMemo1->Lines().Text(), upper);
    QCOMPARE(boxes.Boxes().size(), 0u);
  }

  // A second click rewrites the lower area rather than adding to it.
  void clickRewritesListing() {
    RecordedBoxes boxes;
    TForm1 form;
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 144 }\r\n"));
    form.cxMemo2->Lines().SetText(QStringLiteral("old text\r\n"));
    ClickConvert(form);
    ClickConvert(form);
    QCOMPARE(form.cxMemo2->Lines().Text(), QStringLiteral("nop  \r\n"));
  }

  void invalidItemShowsErrorBox_data() {
    QTest::addColumn<QString>("upper");
    QTest::addColumn<QString>("message");
    QTest::newRow("blank before a comma") << "{ 85 , 139, 236 }\r\n"
                                          << "'85 ' is not a valid integer value.";
    QTest::newRow("not a number") << "{ 85, abc }\r\n"
                                  << "'abc' is not a valid integer value.";
    QTest::newRow("values without commas") << "{ 85 139 }\r\n"
                                           << "'85 139' is not a valid integer value.";
    QTest::newRow("full-width comma") << "{ 85，139 }\r\n"
                                      << "'85，139' is not a valid integer value.";
    QTest::newRow("tab in front of an item") << "{ 85,\t139 }\r\n"
                                             << "'\\t139' is not a valid integer value.";
    const QString nul(QChar(u'\0'));
    QTest::newRow("item holding a NUL, shown as \\0")
        << QStringLiteral("{ 85, 1") + nul + QStringLiteral("39 }\r\n")
        << QStringLiteral("'1\\039' is not a valid integer value.");
  }
  void invalidItemShowsErrorBox() {
    QFETCH(QString, upper);
    QFETCH(QString, message);
    RecordedBoxes boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo1->Lines().SetText(upper);
    form.cxMemo2->Lines().SetText(QStringLiteral("old listing\r\n"));

    ClickConvert(form);

    QCOMPARE(boxes.Boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.Boxes().front();
    QCOMPARE(box.text, message);
    QCOMPARE(box.caption, kTitle);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(form.cxMemo2->Lines().Text(), QString());
    QCOMPARE(form.cxMemo1->Lines().Text(), upper);
  }

  // After the error box the window goes on: the next click converts.
  void windowWorksAfterError() {
    RecordedBoxes boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo1->Lines().SetText(QStringLiteral("{ x }\r\n"));
    ClickConvert(form);
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 85, 139, 236 }\r\n"));
    ClickConvert(form);
    QCOMPARE(boxes.Boxes().size(), 1u);
    QCOMPARE(form.cxMemo2->Lines().Text(), QStringLiteral("push  ebp\r\nmov  ebp, esp\r\n"));
    QVERIFY(form.isVisible());
  }

  // Capstone refuses x86 in big-endian mode, so Open fails.
  void openFailureShowsPlainBox() {
    RecordedBoxes boxes;
    TForm1 form(
        {.arch = bytesetasm::csaX86, .mode = {bytesetasm::csm32, bytesetasm::csmBigEndian}});
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 85, 139, 236 }\r\n"));
    form.cxMemo2->Lines().SetText(QStringLiteral("old listing\r\n"));

    ClickConvert(form);

    QCOMPARE(boxes.Boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.Boxes().front();
    QCOMPARE(box.text, QStringLiteral("转换出错!"));
    QCOMPARE(box.caption, kTitle);
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(box.defaultButton, QMessageBox::Ok);
    QCOMPARE(form.cxMemo2->Lines().Text(), QString());
  }

  // Thousands of lines are written at once, as one text (in blocks of many
  // lines each, which the scroll bar counts line by line).
  void bigListing() {
    RecordedBoxes boxes;
    TForm1 form;
    QString literal = QStringLiteral("{ ");
    for (int i = 0; i < 20000; ++i) {
      literal += i == 0 ? QStringLiteral("144") : QStringLiteral(", 144");
    }
    literal += QStringLiteral(" }\r\n");
    form.cxMemo1->Lines().SetText(literal);
    ClickConvert(form);
    QCOMPARE(form.cxMemo2->document()->lineCount(), 20001);
    QCOMPARE(form.cxMemo2->Lines().Text(), QStringLiteral("nop  \r\n").repeated(20000));
  }
};

BYTESETASM_APP_TEST_MAIN(ConversionClickTest)
#include "conversion_click_test.moc"
