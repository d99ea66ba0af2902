#include "app/qt/notify_event.h"

#include "app/qt/application.h"

#include <QWidget>

#include <exception>

namespace bytesetasm {

void RunEventHandler(const TNotifyEvent& handler, QWidget* Sender) {
  if (!handler) {
    return;
  }
  // Exceptions must not unwind through Qt's event dispatch, so they stop here.
  try {
    handler(Sender);
  } catch (const std::exception& error) {
    TApplication::Instance().ShowException(error, Sender->window());
  }
}

} // namespace bytesetasm
