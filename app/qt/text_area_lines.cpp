#include "app/qt/text_area_lines.h"

#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace bytesetasm {

QString TcxMemoLines::Text() const {
  // The raw text keeps what the user typed (toPlainText would turn a
  // non-breaking space into a blank); lines end in U+2029, or U+2028 for a
  // line break typed with Shift+Enter or a line of a block of many (see
  // ReplaceText). One pass makes each a CR LF: QString::replace searched a
  // listing of megabytes twice, growing it in place.
  const QString raw = FEditor.document()->toRawText();
  const QChar* in = raw.constData();
  const qsizetype size = raw.size();
  qsizetype breaks = 0;
  for (qsizetype i = 0; i < size; ++i) {
    breaks += in[i] == QChar::ParagraphSeparator || in[i] == QChar::LineSeparator;
  }
  if (breaks == 0) {
    return raw;
  }
  QString text(size + breaks, Qt::Uninitialized);
  QChar* out = text.data();
  for (qsizetype i = 0; i < size; ++i) {
    if (in[i] == QChar::ParagraphSeparator || in[i] == QChar::LineSeparator) {
      *out++ = u'\r';
      *out++ = u'\n';
    } else {
      *out++ = in[i];
    }
  }
  return text;
}

// QTextCursor::insertText (and so setPlainText) itself breaks a block at CR
// LF, a lone CR and a lone LF, so the text goes in as it is, without a
// converted copy of a listing of many megabytes.
void TcxMemoLines::SetText(const QString& text) {
  FEditor.setPlainText(text);
}

namespace {

// `text` with every line break but each kLinesPerBlock-th one made a line
// separator (U+2028): the lines of one block, which Text() reads back as CR
// LF like any other. A document block costs Qt far more than a line does: a
// listing of 300 000 lines went in as as many blocks in about a second.
// Fewer lines than a block holds are left as they are.
QString GroupedLines(const QString& text) {
  const qsizetype size = text.size();
  QString grouped(size, Qt::Uninitialized);
  QChar* out = grouped.data();
  const QChar* in = text.constData();
  int lines = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = in[i];
    if (c != u'\r' && c != u'\n') {
      *out++ = c;
      continue;
    }
    if (c == u'\r' && i + 1 < size && in[i + 1] == u'\n') {
      ++i;
    }
    *out++ = ++lines % kLinesPerBlock == 0 ? QChar(u'\n') : QChar(QChar::LineSeparator);
  }
  if (lines < kLinesPerBlock) {
    return text;
  }
  grouped.truncate(out - grouped.constData());
  return grouped;
}

} // namespace

void TcxMemoLines::ReplaceText(const QString& text) {
  QTextCursor cursor(FEditor.document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(GroupedLines(text));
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
