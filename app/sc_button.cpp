#include "app/sc_button.h"

namespace bytesetasm {

TscButton::TscButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setAutoDefault(false);
  setDefault(false);
  setFocusPolicy(Qt::StrongFocus);
  // Reads FOnClick at each click, so the handler may be set later.
  connect(this, &QPushButton::clicked, this, [this] { RunEventHandler(FOnClick, this); });
}

} // namespace bytesetasm
