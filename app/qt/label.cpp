/*
 * Shows its text literally, markup included, from the top-left corner.
 */
#include "app/qt/label.h"

namespace bytesetasm {

TscLabel::TscLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setTextFormat(Qt::PlainText);
}

} // namespace bytesetasm
