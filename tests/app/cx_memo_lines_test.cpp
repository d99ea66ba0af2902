// A text editor's text as its line list sees it: CR LF line breaks, and a
// line break at the end only when the last line is empty.
#include "app/cx_memo.h"

#include "app_test_main.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <QVBoxLayout>

using bytesetasm::TcxMemo;

class CxMemoLinesTest : public QObject {
  Q_OBJECT

private slots:
  void textRoundTrip_data() {
    QTest::addColumn<QString>("set");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("blocks");
    QTest::newRow("empty") << ""
                           << "" << 1;
    QTest::newRow("one empty line") << "\r\n"
                                    << "\r\n"
                                    << 2;
    QTest::newRow("lines each with a break") << "a\r\nb\r\n"
                                             << "a\r\nb\r\n"
                                             << 3;
    QTest::newRow("last line without a break") << "a\r\nb"
                                               << "a\r\nb" << 2;
    QTest::newRow("lone LF and lone CR") << "a\nb\rc"
                                         << "a\r\nb\r\nc" << 3;
    QTest::newRow("non-breaking space kept") << "1,\u00a02"
                                             << "1,\u00a02" << 1;
    QTest::newRow("tab and full-width comma kept") << "1\t，2"
                                                   << "1\t，2" << 1;
  }
  void textRoundTrip() {
    QFETCH(QString, set);
    QFETCH(QString, text);
    QFETCH(int, blocks);
    TcxMemo memo(nullptr);
    memo.Lines().SetText(set);
    QCOMPARE(memo.Lines().Text(), text);
    QCOMPARE(memo.blockCount(), blocks);
  }

  void clear() {
    TcxMemo memo(nullptr);
    memo.Lines().SetText(QStringLiteral("a\r\nb\r\n"));
    memo.Lines().Clear();
    QCOMPARE(memo.Lines().Text(), QString());
  }

  // Shift+Enter breaks a line like Enter does.
  void shiftEnterBreaksLine() {
    TcxMemo memo(nullptr);
    QTest::keyClicks(&memo, QStringLiteral("a"));
    QTest::keyClick(&memo, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(&memo, QStringLiteral("b"));
    QCOMPARE(memo.Lines().Text(), QStringLiteral("a\r\nb"));
  }

  // Text pasted from a Windows program carries CR LF; each becomes one break.
  void pasteWithCrLf() {
    TcxMemo memo(nullptr);
    memo.Lines().SetText(QStringLiteral("\r\n"));
    QGuiApplication::clipboard()->setText(QStringLiteral("{ 85,\r\n139 }"));
    memo.paste();
    QCOMPARE(memo.Lines().Text(), QStringLiteral("{ 85,\r\n139 }\r\n"));
  }

  // The selection is drawn in the highlight colour while the editor has the
  // focus, and not at all once the focus has moved to another editor.
  void selectionShowsOnlyWithFocus() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new TcxMemo(&window);
    auto* second = new TcxMemo(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    first->Lines().SetText(QStringLiteral("{ 85, 139, 236 }\r\nmov  ebp, esp"));
    window.show();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QColor highlight = first->palette().color(QPalette::Active, QPalette::Highlight);
    const auto showsHighlight = [&] {
      const QImage image = first->viewport()->grab().toImage();
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (image.pixelColor(x, y) == highlight) {
            return true;
          }
        }
      }
      return false;
    };

    first->setFocus();
    QTRY_VERIFY(first->hasFocus());
    first->selectAll();
    QVERIFY(showsHighlight());
    second->setFocus();
    QTRY_VERIFY(second->hasFocus());
    QVERIFY(first->textCursor().hasSelection());
    QVERIFY(!showsHighlight());
  }
};

BYTESETASM_APP_TEST_MAIN(CxMemoLinesTest)
#include "cx_memo_lines_test.moc"
