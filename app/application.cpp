/*
 * Shows the program's boxes through one replaceable function, FPresenter, with the title worked
 * out at construction as their caption. ShowException turns an exception into text and passes it
 * to ShowError; the other boxes build their request directly. Instance() looks the object up
 * through Qt's application pointer, so it throws unless that object is a TApplication.
 */
#include "app/application.h"

#include "app/application_title.h"
#include "rtl/error_box_text.h"
#include "rtl/exception.h"

#include <string>
#include <utility>

namespace bytesetasm {

// The QApplication base is built first because applicationFilePath() needs a running application
// object.
TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      FTitle(QString::fromStdString(ApplicationTitle(applicationFilePath().toStdString()))) {}

TApplication& TApplication::Instance() {
  auto* application = qobject_cast<TApplication*>(QCoreApplication::instance());
  if (application == nullptr) {
    throw Exception("No TApplication is running");
  }
  return *application;
}

void TApplication::ShowError(const QString& text, QWidget* owner) {
  FPresenter(owner, {.caption = FTitle, .text = text, .icon = QMessageBox::Critical});
}

void TApplication::ShowException(const std::exception& error, QWidget* owner) {
  // The program's own exceptions keep their whole message, NUL bytes included.
  const auto* own = dynamic_cast<const Exception*>(&error);
  const std::string message = own != nullptr ? own->Message() : std::string(error.what());
  ShowError(QString::fromStdString(ErrorBoxText(message)), owner);
}

void TApplication::ShowWarning(const QString& text, QWidget* owner) {
  FPresenter(owner, {.caption = FTitle, .text = text, .icon = QMessageBox::Warning});
}

void TApplication::ShowMessage(const QString& text, QWidget* owner) {
  FPresenter(owner, {.caption = FTitle, .text = text});
}

void TApplication::SetMessageBoxPresenter(MessageBoxPresenter presenter) {
  // An empty presenter is refused before the assignment, so the former one stays in use.
  if (!presenter) {
    throw Exception("A message box presenter is required");
  }
  FPresenter = std::move(presenter);
}

} // namespace bytesetasm
