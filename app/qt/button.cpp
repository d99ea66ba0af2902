/*
 * Runs FOnClick through RunEventHandler on each click; the handler is read at click time, so it
 * can be set later.
 */
#include "app/qt/button.h"

#include <QKeyEvent>

namespace bytesetasm {

TscButton::TscButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
  setAutoDefault(false);
  setDefault(false);
  setFocusPolicy(Qt::StrongFocus);
  connect(this, &QPushButton::clicked, this, [this] { RunEventHandler(FOnClick, this); });
}

// QPushButton clicks on Enter only as a default button.
void TscButton::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Repeats from a held key are accepted without a click.
    if (!event->isAutoRepeat()) {
      click();
    }
    event->accept();
    return;
  }
  QPushButton::keyPressEvent(event);
}

} // namespace bytesetasm
