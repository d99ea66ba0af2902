// The areas' right-click menus: the upper area's "粘贴十六进制" puts the
// clipboard's hex in as a literal at the caret (one undo step; an item that
// is no hex shows the error box and changes nothing), the lower area's copy
// items copy the literal the last 汇编转字节集 wrote, as hex or as 置入代码.
#include "app/qt/button.h"
#include "app/qt/text_area.h"
#include "app/qt/unit1.h"

#include "app_test_main.h"
#include "recorded_boxes.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>

#include <memory>

using bytesetasm::TForm1;
using bytesetasm::testing::RecordedBoxes;

namespace {

const QString kTitle = QStringLiteral("area_menus_tests");

QAction* Item(QMenu& menu, const QString& text) {
  for (QAction* action : menu.actions()) {
    if (action->text() == text) {
      return action;
    }
  }
  return nullptr;
}

} // namespace

class AreaMenusTest : public QObject {
  Q_OBJECT

private slots:
  void pasteHexAtTheCaret() {
    RecordedBoxes boxes;
    TForm1 form;
    QGuiApplication::clipboard()->setText(QStringLiteral("55 8B EC"));
    const std::unique_ptr<QMenu> menu(form.CreateUpperMenu({0, 0}));
    QAction* paste = Item(*menu, QStringLiteral("粘贴十六进制"));
    QVERIFY(paste != nullptr);
    QVERIFY(paste->isEnabled());
    // The editor's own items come first.
    QVERIFY(menu->actions().size() > 2);
    paste->trigger();
    // In front of the start-up line break, the shape 字节集转汇编 reads.
    QCOMPARE(form.cxMemo1->Lines().Text(), QStringLiteral("{ 85, 139, 236 }\r\n"));
    QCOMPARE(boxes.Boxes().size(), 0u);
    form.cxMemo1->undo();
    QCOMPARE(form.cxMemo1->Lines().Text(), QStringLiteral("\r\n"));
  }

  void pasteHexThatIsNoHex() {
    RecordedBoxes boxes;
    TForm1 form;
    QGuiApplication::clipboard()->setText(QStringLiteral("55 8B ZZ"));
    const std::unique_ptr<QMenu> menu(form.CreateUpperMenu({0, 0}));
    Item(*menu, QStringLiteral("粘贴十六进制"))->trigger();
    QCOMPARE(form.cxMemo1->Lines().Text(), QStringLiteral("\r\n"));
    QCOMPARE(boxes.Boxes().size(), 1u);
    QCOMPARE(boxes.Boxes()[0].icon, QMessageBox::Critical);
    QCOMPARE(
        boxes.Boxes()[0].text,
        QStringLiteral("第 1 行：'ZZ' 不是十六进制字节（请写成 55 8B EC、558BEC、\\x55\\x8B 或 "
                       "0x55, 0x8B）"));
  }

  void copyTheLastLiteral() {
    RecordedBoxes boxes;
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    {
      const std::unique_ptr<QMenu> before(form.CreateLowerMenu({0, 0}));
      QVERIFY(!Item(*before, QStringLiteral("复制为十六进制"))->isEnabled());
      QVERIFY(!Item(*before, QStringLiteral("复制为 置入代码"))->isEnabled());
    }
    form.cxMemo2->Lines().SetText(QStringLiteral("00401000 | 8BEC | mov ebp,esp |\r\n"
                                                 "00401002 | C3 | ret |\r\n"));
    QTest::mouseClick(form.scButton2, Qt::LeftButton);
    QCOMPARE(form.cxMemo1->Lines().Text(), QStringLiteral("{ 139, 236, 195 }\r\n"));
    // The upper area edited after the click: the copy is of what the click wrote.
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 1 }"));
    const std::unique_ptr<QMenu> menu(form.CreateLowerMenu({0, 0}));
    Item(*menu, QStringLiteral("复制为十六进制"))->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("8B EC C3"));
    Item(*menu, QStringLiteral("复制为 置入代码"))->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("置入代码 ({ 139, 236, 195 })"));
    QCOMPARE(boxes.Boxes().size(), 0u);
  }
};

BYTESETASM_APP_TEST_MAIN(AreaMenusTest)
#include "area_menus_test.moc"
