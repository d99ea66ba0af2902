#include "app/qt/message_box.h"

#include <QGuiApplication>
#include <QScreen>
#include <QShowEvent>
#include <QWidget>

namespace bytesetasm {

namespace {

// QMessageBox settles its size in its own showEvent, before the box appears
// on screen; centring has to follow that, so it is done here and not before
// exec().
class CentredMessageBox : public QMessageBox {
public:
  CentredMessageBox(QWidget* owner, const MessageBoxRequest& request)
      : QMessageBox(request.icon, request.caption, request.text, request.buttons, owner) {
    setDefaultButton(request.defaultButton);
    // Messages quote the user's text, which must not be taken for markup.
    setTextFormat(Qt::PlainText);
  }

protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);
    const QWidget* owner = parentWidget();
    const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
};

} // namespace

void ShowMessageBox(QWidget* owner, const MessageBoxRequest& request) {
  CentredMessageBox box(owner, request);
  box.exec();
}

} // namespace bytesetasm
