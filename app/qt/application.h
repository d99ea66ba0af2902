// TApplication: the program's application object. It owns the message loop
// (QApplication), knows the application's title, and shows the two kinds of
// box every window uses: the error box for an exception that leaves an event
// handler, and the plain message box.
#pragma once

#include "app/qt/message_box.h"
#include "form/form_boxes.h"

#include <QApplication>
#include <QString>

#include <exception>

class QWidget;

namespace bytesetasm {

class TApplication : public QApplication, public TFormBoxes<QString, QWidget*> {
  Q_OBJECT

public:
  TApplication(int& argc, char** argv);

  // The running application object; raises Exception when there is none.
  static TApplication& Instance();

  // Made from the program file's name (see ApplicationTitle).
  const QString& Title() const { return FTitle; }

  // The error box: modal, error icon, one OK button, the title as caption.
  void ShowError(const QString& text, QWidget* owner) override;

  // The error box for an exception: its message by the error-box text rule.
  void ShowException(const std::exception& error, QWidget* owner);

  // A warning box: warning icon, one OK button, the title as caption.
  void ShowWarning(const QString& text, QWidget* owner) override;

  // The plain message box: no icon, the title as caption, one OK button.
  void ShowMessage(const QString& text, QWidget* owner) override;

  // Replaces the function that shows the boxes (ShowMessageBox by default).
  void SetMessageBoxPresenter(MessageBoxPresenter presenter);

private:
  QString FTitle;
  MessageBoxPresenter FPresenter = ShowMessageBox;
};

} // namespace bytesetasm
