// TcxMemoLines: the text of a TcxMemo as its line list sees it. Line breaks are
// CR LF, and the text ends with a line break only when its last line is empty:
// an editor with one empty line holds "\r\n", an empty editor "".
#pragma once

#include <QString>

#include <cstddef>

class QPlainTextEdit;

namespace bytesetasm {

// ReplaceText puts this many lines of a text of many lines in one block of
// the document, joined by line separators (U+2028).
constexpr int kLinesPerBlock = 128;

class TcxMemoLines {
public:
  explicit TcxMemoLines(QPlainTextEdit& editor) : FEditor(editor) {}
  TcxMemoLines(const TcxMemoLines&) = delete;
  TcxMemoLines& operator=(const TcxMemoLines&) = delete;

  QString Text() const;
  // Replaces the whole text at once; CR LF, a lone CR and a lone LF each
  // break a line. The editor's undo history starts afresh.
  void SetText(const QString& text);
  // Like SetText, as one more step of the editor's undo history, so Ctrl+Z
  // brings back the text it replaced. A text of kLinesPerBlock lines or more
  // goes in as blocks of that many lines; it reads back the same.
  void ReplaceText(const QString& text);
  void Clear();
  // Selects from `anchor` to `caret`, byte offsets into the UTF-8 form of
  // Text(), leaves the caret at `caret` and scrolls it into view.
  void SelectUtf8(std::size_t anchor, std::size_t caret);

private:
  QPlainTextEdit& FEditor;
};

} // namespace bytesetasm
