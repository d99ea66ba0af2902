#include "app/cx_memo.h"

#include <QMimeData>
#include <QPalette>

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
