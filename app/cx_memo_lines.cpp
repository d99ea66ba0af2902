#include "app/cx_memo_lines.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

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

namespace {

// The editor's position of a byte offset into the UTF-8 form of Text(): the
// UTF-16 units in front of it, a CR LF counting as the one paragraph
// separator the document holds for it.
int DocumentPosition(const QByteArray& text, std::size_t offset) {
  const auto size = std::min(static_cast<qsizetype>(offset), text.size());
  const QString head = QString::fromUtf8(text.constData(), size);
  return static_cast<int>(head.size() - head.count(QLatin1String("\r\n")));
}

} // namespace

void TcxMemoLines::SelectUtf8(std::size_t anchor, std::size_t caret) {
  const QByteArray text = Text().toUtf8();
  QTextCursor cursor(FEditor.document());
  cursor.setPosition(DocumentPosition(text, anchor));
  cursor.setPosition(DocumentPosition(text, caret), QTextCursor::KeepAnchor);
  FEditor.setTextCursor(cursor);
  FEditor.ensureCursorVisible();
}

} // namespace bytesetasm
