// A text editor's text as its line list sees it: CR LF line breaks, and a
// line break at the end only when the last line is empty.
#include "app/qt/text_area.h"

#include "app_test_main.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QVBoxLayout>

using bytesetasm::TcxMemo;

class TextAreaLinesTest : public QObject {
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

  // A click's text of many lines goes in as blocks of many lines each (Qt
  // spends far more on a block than on a line), and reads back, scrolls,
  // copies, selects and undoes as the same lines.
  void manyLinesReadBackAsLines() {
    TcxMemo memo(nullptr);
    memo.resize(472, 234);
    memo.Lines().SetText(QStringLiteral("before"));
    QString text;
    for (int i = 0; i < 1000; ++i) {
      text += QStringLiteral("mov  eax, %1\r\n").arg(i);
    }
    text += QStringLiteral("ret");
    memo.Lines().ReplaceText(text);
    QCOMPARE(memo.Lines().Text(), text);
    QVERIFY(memo.blockCount() < 100);
    QCOMPARE(memo.document()->lineCount(), 1001);
    memo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&memo));
    QVERIFY(memo.verticalScrollBar()->maximum() > 900);
    // A new width lays the text out afresh; the lines still count.
    memo.resize(300, 234);
    QTRY_COMPARE(memo.width(), 300);
    QVERIFY(memo.verticalScrollBar()->maximum() > 900);
    // Line 701 selected by its UTF-8 offsets, as an error is.
    const QByteArray utf8 = text.toUtf8();
    const auto start = static_cast<std::size_t>(utf8.indexOf("mov  eax, 700\r\n"));
    memo.Lines().SelectUtf8(start + 13, start);
    QCOMPARE(memo.textCursor().selectedText(), QStringLiteral("mov  eax, 700"));
    QVERIFY(memo.viewport()->rect().contains(memo.cursorRect()));
    memo.selectAll();
    memo.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    memo.undo();
    QCOMPARE(memo.Lines().Text(), QStringLiteral("before"));
  }

  // A pasted line of megabytes keeps its laid-out glyphs, so the caret's
  // blink does not shape all of it again; short lines do not hold theirs.
  void longLineKeepsItsLayout() {
    TcxMemo memo(nullptr);
    memo.Lines().SetText(QStringLiteral("\r\n"));
    QString literal = QStringLiteral("{ ");
    for (int i = 0; i < 40000; ++i) {
      literal += QStringLiteral("139, ");
    }
    literal += QStringLiteral("195 }");
    QGuiApplication::clipboard()->setText(literal);
    memo.paste();
    QCOMPARE(memo.Lines().Text(), literal + QStringLiteral("\r\n"));
    QTextBlock block = memo.document()->firstBlock();
    QVERIFY(block.layout()->cacheEnabled());
    QVERIFY(!block.next().layout()->cacheEnabled());
    // A click's listing of short lines after it.
    memo.Lines().ReplaceText(QStringLiteral("push  ebp\r\n") + literal);
    block = memo.document()->firstBlock();
    QVERIFY(!block.layout()->cacheEnabled());
    QVERIFY(block.next().layout()->cacheEnabled());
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

BYTESETASM_APP_TEST_MAIN(TextAreaLinesTest)
#include "text_area_lines_test.moc"
