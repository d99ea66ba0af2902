// A click that ends in an error box first leads to the error: the invalid
// item selected in the upper area, or the assembly error's line selected from
// its end back to the error's column in the lower area; that area has the
// focus and the caret is scrolled into view when the box shows.
#include "app/qt/application.h"
#include "app/qt/button.h"
#include "app/qt/text_area.h"
#include "app/qt/unit1.h"

#include "app_test_main.h"

#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using bytesetasm::MessageBoxRequest;
using bytesetasm::TApplication;
using bytesetasm::TcxMemo;
using bytesetasm::TForm1;

namespace {

// What the user sees in an area when the box shows.
struct AreaAtBox {
  bool focused = false;
  QString selected;
  int anchor = -1;
  int caret = -1;
  bool caretVisible = false;
};

class BoxWatch {
public:
  explicit BoxWatch(TcxMemo* memo) {
    TApplication::Instance().SetMessageBoxPresenter(
        [this, memo](QWidget*, const MessageBoxRequest& box) {
          FText = box.text;
          FArea.focused = memo->hasFocus();
          const QTextCursor cursor = memo->textCursor();
          FArea.selected = cursor.selectedText();
          FArea.anchor = cursor.anchor();
          FArea.caret = cursor.position();
          FArea.caretVisible = memo->viewport()->rect().contains(memo->cursorRect());
        });
  }
  ~BoxWatch() { TApplication::Instance().SetMessageBoxPresenter(bytesetasm::ShowMessageBox); }
  BoxWatch(const BoxWatch&) = delete;
  BoxWatch& operator=(const BoxWatch&) = delete;

  const QString& Text() const { return FText; }
  const AreaAtBox& Area() const { return FArea; }

private:
  QString FText;
  AreaAtBox FArea;
};

} // namespace

class ErrorSelectionTest : public QObject {
  Q_OBJECT

private slots:
  void invalidItemSelectedInUpperArea() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 1,\r\n2, 八九, 3 }\r\n"));
    form.cxMemo2->Lines().SetText(QStringLiteral("old"));
    form.cxMemo2->setFocus();
    BoxWatch watch(form.cxMemo1);

    QTest::mouseClick(form.scButton1, Qt::LeftButton);

    QCOMPARE(watch.Text(), QStringLiteral("'八九' is not a valid integer value."));
    QVERIFY(watch.Area().focused);
    QCOMPARE(watch.Area().selected, QStringLiteral("八九"));
    // "{ 1," then one paragraph separator, then "2, ": the item is at 8.
    QCOMPARE(watch.Area().anchor, 8);
    QCOMPARE(watch.Area().caret, 10);
    QVERIFY(watch.Area().caretVisible);
    QCOMPARE(form.cxMemo2->Lines().Text(), QString());
  }

  // An error far down a long listing: the lower area scrolls to it.
  void assemblyErrorSelectedInLowerArea() {
    QString listing;
    for (int i = 0; i < 2000; ++i) {
      listing += QStringLiteral("nop\r\n");
    }
    listing += QStringLiteral("mov eax, 1 八\r\n");
    for (int i = 0; i < 2000; ++i) {
      listing += QStringLiteral("nop\r\n");
    }
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo2->Lines().SetText(listing);
    const QString upper = form.cxMemo1->Lines().Text();
    BoxWatch watch(form.cxMemo2);

    QTest::mouseClick(form.scButton2, Qt::LeftButton);

    QVERIFY(watch.Text().startsWith(QStringLiteral("第 2001 行，第 12 列：")));
    QVERIFY(watch.Area().focused);
    // From the end of the line (anchor) back to column 12 (caret).
    QCOMPARE(watch.Area().selected, QStringLiteral("八"));
    const int lineStart = 2000 * 4;
    QCOMPARE(watch.Area().anchor, lineStart + 12);
    QCOMPARE(watch.Area().caret, lineStart + 11);
    QVERIFY(watch.Area().caretVisible);
    QVERIFY(form.cxMemo2->verticalScrollBar()->value() > 0);
    QCOMPARE(form.cxMemo2->Lines().Text(), listing);
    QCOMPARE(form.cxMemo1->Lines().Text(), upper);
  }

  // A click without an error leaves the focus and the selection alone.
  void noErrorNoSelection() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    form.cxMemo1->Lines().SetText(QStringLiteral("{ 195 }\r\n"));
    form.scButton1->setFocus();
    BoxWatch watch(form.cxMemo2);
    form.scButton1->click();
    QVERIFY(watch.Text().isEmpty());
    QVERIFY(form.scButton1->hasFocus());
    QVERIFY(!form.cxMemo1->textCursor().hasSelection());
  }
};

BYTESETASM_APP_TEST_MAIN(ErrorSelectionTest)
#include "error_selection_test.moc"
