#include "app/cx_memo_lines.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace bytesetasm {

QString TcxMemoLines::Text() const {
  // The raw text keeps what the user typed (toPlainText would turn a
  // non-breaking space into a blank); lines end in U+2029, or U+2028 for a
  // line break typed with Shift+Enter.
  QString text = FEditor.document()->toRawText();
  text.replace(QChar::ParagraphSeparator, QLatin1String("\r\n"));
  text.replace(QChar::LineSeparator, QLatin1String("\r\n"));
  return text;
}

// QTextCursor::insertText (and so setPlainText) itself breaks a block at CR
// LF, a lone CR and a lone LF, so the text goes in as it is, without a
// converted copy of a listing of many megabytes.
void TcxMemoLines::SetText(const QString& text) {
  FEditor.setPlainText(text);
}

void TcxMemoLines::ReplaceText(const QString& text) {
  QTextCursor cursor(FEditor.document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
}

void TcxMemoLines::Clear() {
  FEditor.clear();
}

} // namespace bytesetasm
