// A click on "汇编转字节集": the byte-set literal of the lower area's assembly
// in the upper area, and back again with "字节集转汇编"; an assembly error
// changes neither area and names the line, the column, the text and the
// reason.
#include "app/qt/button.h"
#include "app/qt/text_area.h"
#include "app/qt/unit1.h"

#include "app_test_main.h"
#include "recorded_boxes.h"

#include <QTest>

using bytesetasm::MessageBoxRequest;
using bytesetasm::TForm1;
using bytesetasm::testing::RecordedBoxes;

namespace {

const QString kTitle = QStringLiteral("assembly_click_tests");

} // namespace

class AssemblyClickTest : public QObject {
  Q_OBJECT

private slots:
  void literalOfAssembly_data() {
    QTest::addColumn<QString>("assembly");
    QTest::addColumn<QString>("literal");
    QTest::newRow("listing") << "push  ebp\r\nleave  \r\nret  \r\n"
                             << "{ 85, 201, 195 }\r\n";
    QTest::newRow("hand-written, last line without a break") << "MOV EAX,1\r\nret"
                                                             << "{ 184, 1, 0, 0, 0, 195 }\r\n";
    QTest::newRow("label and backward branch") << "top:\r\n  dec ecx\r\n  jnz top\r\n"
                                               << "{ 73, 117, 253 }\r\n";
    QTest::newRow("empty") << ""
                           << "{ }\r\n";
    QTest::newRow("comments and blank lines only") << "; nothing\r\n\r\n"
                                                   << "{ }\r\n";
  }
  void literalOfAssembly() {
    QFETCH(QString, assembly);
    QFETCH(QString, literal);
    RecordedBoxes boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo2->Lines().SetText(assembly);

    QTest::mouseClick(form.scButton2, Qt::LeftButton);

    QCOMPARE(form.cxMemo1->Lines().Text(), literal);
    QCOMPARE(form.cxMemo2->Lines().Text(), assembly);
    QCOMPARE(boxes.Boxes().size(), 0u);
  }

  // Listing -> literal -> the same listing.
  void roundTrip() {
    const QString listing = QStringLiteral("push  ebp\r\n"
                                           "mov  ebp, esp\r\n"
                                           "sub  esp, 0x10\r\n"
                                           "mov  eax, dword ptr [ebp + 8]\r\n"
                                           "add  eax, dword ptr [ebp + 0xc]\r\n"
                                           "mov  dword ptr [ebp - 4], eax\r\n"
                                           "je  0x1b\r\n"
                                           "rep stosd  dword ptr es:[edi], eax\r\n"
                                           "leave  \r\n"
                                           "ret  \r\n"
                                           ".byte  0xff\r\n");
    RecordedBoxes boxes;
    TForm1 form;
    form.cxMemo2->Lines().SetText(listing);
    form.scButton2->click();
    const QString literal = form.cxMemo1->Lines().Text();
    form.scButton1->click();
    QCOMPARE(form.cxMemo2->Lines().Text(), listing);
    form.scButton2->click();
    QCOMPARE(form.cxMemo1->Lines().Text(), literal);
    // The first click had no original: the je past the code's end is said.
    // The second had the literal as its original.
    QCOMPARE(boxes.Boxes().size(), 1u);
    QVERIFY(boxes.Boxes()[0].text.startsWith(
        QStringLiteral("警告：第 7 行：跳转目标 0x1b 在代码之外")));
  }

  // Bytes -> listing -> the same bytes, padding included; one line edited
  // changes its own bytes and the displacement of the branch across it.
  void editedListingKeepsTheRest() {
    const QString literal = QStringLiteral(
        "{ 49, 192, 141, 180, 38, 0, 0, 0, 0, 64, 131, 248, 10, 117, 250, 195 }\r\n");
    RecordedBoxes boxes;
    TForm1 form;
    form.cxMemo1->Lines().SetText(literal);
    form.scButton1->click();
    form.scButton2->click();
    QCOMPARE(form.cxMemo1->Lines().Text(), literal);

    QString listing = form.cxMemo2->Lines().Text();
    QVERIFY(listing.contains(QStringLiteral("cmp  eax, 0xa\r\n")));
    listing.replace(QStringLiteral("cmp  eax, 0xa"), QStringLiteral("cmp  eax, 0x1000"));
    form.cxMemo2->Lines().SetText(listing);
    form.scButton2->click();
    QCOMPARE(form.cxMemo1->Lines().Text(),
             QStringLiteral(
                 "{ 49, 192, 141, 180, 38, 0, 0, 0, 0, 64, 61, 0, 16, 0, 0, 117, 248, 195 }\r\n"));
    QCOMPARE(boxes.Boxes().size(), 0u);
  }

  // Two clicks with an edit between: the first rewrites the jump's target to
  // the new literal's address (one undo step), so the second takes the new
  // literal as the original of the same listing and the jump still reaches
  // ret.
  void secondClickAfterAnEdit() {
    RecordedBoxes boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 235, 4, 141, 116, 38, 0, 195 }\r\n"));
    form.scButton1->click();
    const QString listing = form.cxMemo2->Lines().Text();
    QCOMPARE(listing, QStringLiteral("jmp  6\r\nlea  esi, [esi]\r\nret  \r\n"));
    form.cxMemo2->Lines().SetText(
        QStringLiteral("jmp  6\r\nlea  esi, [esi]\r\ninc  eax\r\nret  \r\n"));

    QTest::mouseClick(form.scButton2, Qt::LeftButton);
    QCOMPARE(form.cxMemo1->Lines().Text(),
             QStringLiteral("{ 235, 5, 141, 116, 38, 0, 64, 195 }\r\n"));
    QCOMPARE(form.cxMemo2->Lines().Text(),
             QStringLiteral("jmp  7\r\nlea  esi, [esi]\r\ninc  eax\r\nret  \r\n"));

    QString edited = form.cxMemo2->Lines().Text();
    edited.replace(QStringLiteral("inc  eax"), QStringLiteral("inc  ecx"));
    form.cxMemo2->Lines().SetText(edited);
    QTest::mouseClick(form.scButton2, Qt::LeftButton);
    QCOMPARE(form.cxMemo1->Lines().Text(),
             QStringLiteral("{ 235, 5, 141, 116, 38, 0, 65, 195 }\r\n"));
    QCOMPARE(boxes.Boxes().size(), 0u);
  }

  // The window listed the lower area from the upper one: the literal is the
  // original however the listing is edited. A nop inserted under the
  // branches and their numbers changed to 7: the original's second ret, now
  // at 8 (and the numbers rewritten to it), said in a warning. Once the user types
  // into the upper area, its bytes are checked, and this text, read as the
  // listing of its own bytes, does not belong to them: not used, and said.
  void listedUpperAreaIsTheOriginalUntilTyped() {
    RecordedBoxes boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 235, 4, 116, 2, 64, 64, 195, 195 }\r\n"));
    form.scButton1->click();
    QCOMPARE(form.cxMemo2->Lines().Text(),
             QStringLiteral("jmp  6\r\nje  6\r\ninc  eax\r\ninc  eax\r\nret  \r\nret  \r\n"));
    form.cxMemo2->Lines().SetText(
        QStringLiteral("jmp  7\r\nje  7\r\nnop\r\ninc  eax\r\ninc  eax\r\nret  \r\nret  \r\n"));

    QTest::mouseClick(form.scButton2, Qt::LeftButton);
    QCOMPARE(form.cxMemo1->Lines().Text(),
             QStringLiteral("{ 235, 6, 116, 4, 144, 64, 64, 195, 195 }\r\n"));
    QCOMPARE(
        form.cxMemo2->Lines().Text(),
        QStringLiteral("jmp  8\r\nje  8\r\nnop\r\ninc  eax\r\ninc  eax\r\nret  \r\nret  \r\n"));
    // The two numbers the user wrote read both ways: the original's reading
    // is taken and said, the literal is not refused.
    QCOMPARE(boxes.Boxes().size(), 1u);
    QVERIFY(boxes.Boxes()[0].text.startsWith(QStringLiteral("警告：第 1 行")));

    form.cxMemo1->setFocus();
    QTest::keyClick(form.cxMemo1, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(form.cxMemo1, Qt::Key_Right);
    QTest::keyClick(form.cxMemo1, Qt::Key_Right);
    // An inc eax in front: the text's 8 is now the original's first ret.
    QTest::keyClicks(form.cxMemo1, QStringLiteral("64, "));
    QCOMPARE(form.cxMemo1->Lines().Text(),
             QStringLiteral("{ 64, 235, 6, 116, 4, 144, 64, 64, 195, 195 }\r\n"));
    QTest::mouseClick(form.scButton2, Qt::LeftButton);
    QCOMPARE(form.cxMemo1->Lines().Text(),
             QStringLiteral("{ 235, 6, 116, 4, 144, 64, 64, 195, 195 }\r\n"));
    QCOMPARE(boxes.Boxes().size(), 2u);
    QCOMPARE(boxes.Boxes()[1].icon, QMessageBox::Warning);
    QVERIFY(boxes.Boxes()[1].text.startsWith(QStringLiteral("上方的字节集不是这段汇编的原字节集")));
  }

  // The rewritten targets are one undo step of the lower area.
  void rewrittenTargetsUndoInOneStep() {
    RecordedBoxes boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 235, 4, 141, 116, 38, 0, 195 }\r\n"));
    const QString edited = QStringLiteral("nop\r\njmp  6\r\nlea  esi, [esi]\r\nret  \r\n");
    form.cxMemo2->Lines().SetText(edited);
    form.scButton2->click();
    QCOMPARE(form.cxMemo2->Lines().Text(),
             QStringLiteral("nop\r\njmp  7\r\nlea  esi, [esi]\r\nret  \r\n"));
    form.cxMemo2->setFocus();
    QTest::keyClick(form.cxMemo2, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(form.cxMemo2->Lines().Text(), edited);
  }

  void errorChangesNothing_data() {
    QTest::addColumn<QString>("assembly");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown instruction") << "push  ebp\r\nmvo  eax, 1\r\n"
                                         << "第 2 行，第 1 列：未知指令 'mvo'\nmvo  eax, 1";
    QTest::newRow("undefined label") << "  jmp nowhere\r\n"
                                     << "第 1 行，第 7 列：未定义的标号 'nowhere'\n  jmp nowhere";
  }
  void errorChangesNothing() {
    QFETCH(QString, assembly);
    QFETCH(QString, message);
    RecordedBoxes boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 144 }\r\n"));
    form.cxMemo2->Lines().SetText(assembly);

    QTest::mouseClick(form.scButton2, Qt::LeftButton);

    QCOMPARE(boxes.Boxes().size(), 1u);
    const MessageBoxRequest& box = boxes.Boxes().front();
    QCOMPARE(box.text, message);
    QCOMPARE(box.caption, kTitle);
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(form.cxMemo1->Lines().Text(), QStringLiteral("{ 144 }\r\n"));
    QCOMPARE(form.cxMemo2->Lines().Text(), assembly);
  }
};

BYTESETASM_APP_TEST_MAIN(AssemblyClickTest)
#include "assembly_click_test.moc"
