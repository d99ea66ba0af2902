/*
 * Fills its own background with the palette's Button colour.
 */
#include "app/qt/panel.h"

#include <QPalette>

namespace bytesetasm {

TscPanel::TscPanel(QWidget* parent) : QWidget(parent) {
  setBackgroundRole(QPalette::Button);
  setAutoFillBackground(true);
}

} // namespace bytesetasm
