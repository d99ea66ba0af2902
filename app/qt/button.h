// TscButton: a push button that takes focus and runs its OnClick handler when
// clicked (through RunEventHandler, so an exception from the handler ends in
// the application's error box). It is never the window's default button, so
// Enter in a text area does not click it; Enter (or the keypad's Enter) while
// the button has the focus clicks it, as Space does. A held key clicks once.
#pragma once

#include "app/qt/notify_event.h"

#include <QPushButton>

#include <utility>

namespace bytesetasm {

class TscButton : public QPushButton {
  Q_OBJECT

public:
  TscButton(const QString& caption, QWidget* parent);

  void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  TNotifyEvent FOnClick;
};

} // namespace bytesetasm
