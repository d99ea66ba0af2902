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

namespace {

QString PlainText(const QString& text) {
  QString plain = text;
  plain.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  plain.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return plain;
}

} // namespace

void TcxMemoLines::SetText(const QString& text) {
  FEditor.setPlainText(PlainText(text));
}

void TcxMemoLines::ReplaceText(const QString& text) {
  QTextCursor cursor(FEditor.document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(PlainText(text));
  cursor.endEditBlock();
}

void TcxMemoLines::Clear() {
  FEditor.clear();
}

} // namespace bytesetasm
