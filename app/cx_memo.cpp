/*
 * Sets up a plain-text editor that wraps at its own width and stays responsive on very long lines.
 * The constructor fixes the look and text options, then hooks contentsChange to check the blocks
 * each edit touched. The mime-data overrides let in only content that has text.
 */
#include "app/cx_memo.h"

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
  QFont noShaping;
  noShaping.setStyleStrategy(QFont::PreferNoShaping);
  setFont(noShaping);
  QTextOption option = document()->defaultTextOption();
  option.setTextDirection(Qt::LeftToRight);
  document()->setDefaultTextOption(option);
  connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
    QTextBlock block = document()->findBlock(from);
    const int end = from + added;
    // With nothing added, end equals from, so a pure removal still checks the block it happened
    // in.
    while (block.isValid() && block.position() <= end) {
      // A long block keeps its shaped glyphs, trading memory for not shaping it again at each
      // repaint. length() counts the block separator, so 65536 typed characters give 65537 and
      // pass.
      if (block.length() > 65536) {
        block.layout()->setCacheEnabled(true);
      }
      block = block.next();
    }
  });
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
