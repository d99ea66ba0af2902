#include "app/cx_memo.h"

#include <QMimeData>

namespace bytesetasm {

TcxMemo::TcxMemo(QWidget* parent) : QPlainTextEdit(parent) {
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setTabChangesFocus(true);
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
