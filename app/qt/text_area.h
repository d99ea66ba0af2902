// TcxMemo: a plain multi-line text editor. Lines wrap at the right edge, the
// vertical scroll bar is always there and a horizontal one never, Enter
// inserts a line break, Tab moves the focus on, and focusing the editor does
// not select its text. The text is reached through Lines(). Pasting anything
// but text, or nothing, changes nothing. The selection shows only while the
// editor has the focus.
#pragma once

#include "app/qt/text_area_lines.h"

#include <QPlainTextEdit>

namespace bytesetasm {

class TcxMemo : public QPlainTextEdit {
  Q_OBJECT

public:
  explicit TcxMemo(QWidget* parent);

  TcxMemoLines& Lines() { return FLines; }

protected:
  // Qt 6.4 on X11 hands a paste from a clipboard that no program owns
  // (a fresh login, or its owner has quit) on as data that crashes the
  // editor; only data that holds text is let through.
  bool canInsertFromMimeData(const QMimeData* source) const override;
  void insertFromMimeData(const QMimeData* source) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void PrepareChangedBlocks(int from, int removed, int added);

  TcxMemoLines FLines{*this};
};

} // namespace bytesetasm
