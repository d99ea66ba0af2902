#include "app/qt/application.h"

#include "form/application_title.h"
#include "rtl/error_box_text.h"
#include "rtl/exception.h"

#include <QIcon>

#include <string>
#include <utility>

// The icon's resources are in a static library, whose initializer the linker
// drops unless the program names it; Q_INIT_RESOURCE works only outside any
// namespace.
static void InitProgramIconResource() {
  Q_INIT_RESOURCE(program_icon);
}

namespace bytesetasm {

namespace {

// The icon in each size it is drawn at, so that no size is scaled from another.
QIcon ProgramIcon() {
  InitProgramIconResource();
  QIcon icon;
  for (const int size : {16, 32, 48, 256}) {
    icon.addFile(QStringLiteral(":/bytesetasm/bytesetasm-%1.png").arg(size), QSize(size, size));
  }
  return icon;
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      FTitle(QString::fromStdString(ApplicationTitle(applicationFilePath().toStdString()))) {
  setWindowIcon(ProgramIcon());
}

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
  if (!presenter) {
    throw Exception("A message box presenter is required");
  }
  FPresenter = std::move(presenter);
}

} // namespace bytesetasm
