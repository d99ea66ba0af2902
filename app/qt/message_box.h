// The application's message boxes: what a box shows, and the one function that
// shows it. The application shows every box through a MessageBoxPresenter, so a
// test can record the boxes instead of blocking on them.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QWidget;

namespace bytesetasm {

struct MessageBoxRequest {
  QString caption;
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons = QMessageBox::Ok;
  QMessageBox::StandardButton defaultButton = QMessageBox::Ok;
};

// Shows the box modally for `owner` (which may be null) and returns when the
// user dismisses it.
using MessageBoxPresenter = std::function<void(QWidget* owner, const MessageBoxRequest& request)>;

// The real presenter: a QMessageBox with plain text, centred in the work area
// of the screen that shows `owner` (the primary screen without an owner). With a single button,
// Escape and closing the box dismiss it as well.
void ShowMessageBox(QWidget* owner, const MessageBoxRequest& request);

} // namespace bytesetasm
