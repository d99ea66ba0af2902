// TcxMemo: a plain multi-line text editor. Lines wrap at the right edge, the
// vertical scroll bar is always there and a horizontal one never, Enter
// inserts a line break, Tab moves the focus on, and focusing the editor does
// not select its text. The text is reached through Lines().
#pragma once

#include "app/cx_memo_lines.h"

#include <QPlainTextEdit>

namespace bytesetasm {

class TcxMemo : public QPlainTextEdit {
  Q_OBJECT

public:
  explicit TcxMemo(QWidget* parent);

  TcxMemoLines& Lines() { return FLines; }

private:
  TcxMemoLines FLines{*this};
};

} // namespace bytesetasm
