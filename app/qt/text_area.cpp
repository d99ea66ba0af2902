#include "app/qt/text_area.h"

#include <QAbstractTextDocumentLayout>
#include <QMimeData>
#include <QPalette>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace bytesetasm {

TcxMemo::TcxMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
  // Without the focus the selected text looks like the rest of the text.
  QPalette colours = palette();
  colours.setColor(QPalette::Inactive, QPalette::Highlight,
                   colours.color(QPalette::Inactive, QPalette::Base));
  colours.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   colours.color(QPalette::Inactive, QPalette::Text));
  setPalette(colours);
  // A pasted literal is one line of megabytes, one block of the document
  // that Qt lays out whole; these keep that fast. Text that needs no shaping
  // (digits, commas, the listing's Latin text) is measured glyph by glyph
  // instead of through HarfBuzz, and the text runs left to right, as the
  // form's editors do, instead of being scanned for its direction.
  QFont noShaping;
  noShaping.setStyleStrategy(QFont::PreferNoShaping);
  setFont(noShaping);
  QTextOption option = document()->defaultTextOption();
  option.setTextDirection(Qt::LeftToRight);
  document()->setDefaultTextOption(option);
  connect(document(), &QTextDocument::contentsChange, this, &TcxMemo::PrepareChangedBlocks);
}

namespace {

// A block this long keeps its shaped glyphs.
constexpr int kLongBlock = 65536;

// Sets the line count the scroll bar gives a block that is not laid out: its
// lines (line separators and one more) instead of one.
void CountLines(QTextBlock& block) {
  block.setLineCount(static_cast<int>(block.text().count(QChar::LineSeparator)) + 1);
}

} // namespace

// Runs before the document's layout hears of the change.
//
// Qt drops a block's shaped glyphs after its layout, and the caret's every
// blink (and every paint) then itemizes and shapes the whole block again:
// a 4.6 MB line kept a core 12 % busy while nothing happened. A long block
// keeps them instead (memory in proportion to its text).
//
// A change over several blocks is laid out only where it shows; until then
// Qt counts each block as one line for the scroll bar. A block of many lines
// (see TcxMemoLines::ReplaceText) is counted as its lines instead, so the
// scroll bar measures a listing as it does with a block per line.
void TcxMemo::PrepareChangedBlocks(int from, int /*removed*/, int added) {
  QTextBlock block = document()->findBlock(from);
  const QTextBlock last = document()->findBlock(from + added);
  const bool severalBlocks = block != last;
  while (block.isValid()) {
    if (block.length() > kLongBlock) {
      block.layout()->setCacheEnabled(true);
    }
    if (severalBlocks) {
      CountLines(block);
    }
    if (block == last) {
      break;
    }
    block = block.next();
  }
}

// A new width clears every block's layout and counts each block as one line
// again; blocks of many lines are counted as their lines once more (a block
// shorter than a group of lines holds few separators and is left at one).
void TcxMemo::resizeEvent(QResizeEvent* event) {
  QPlainTextEdit::resizeEvent(event);
  bool counted = false;
  for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
    if (block.layout()->lineCount() == 0 && block.length() > kLinesPerBlock) {
      CountLines(block);
      counted = true;
    }
  }
  if (counted) {
    QAbstractTextDocumentLayout* layout = document()->documentLayout();
    emit layout->documentSizeChanged(layout->documentSize());
  }
}

bool TcxMemo::canInsertFromMimeData(const QMimeData* source) const {
  return source != nullptr && source->hasText() && QPlainTextEdit::canInsertFromMimeData(source);
}

void TcxMemo::insertFromMimeData(const QMimeData* source) {
  if (source != nullptr && source->hasText()) {
    QPlainTextEdit::insertFromMimeData(source);
  }
}

} // namespace bytesetasm
