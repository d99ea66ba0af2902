// The boxes a window's application object shows, and the one place that picks
// the box a command's outcome asks for (TFormBox), so that no window repeats
// the choice. Text is the window toolkit's string type, Window its handle of
// the box's owner.
#pragma once

#include "form/form_commands.h"

#include <type_traits>

namespace bytesetasm {

template <typename Text, typename Window> class TFormBoxes {
public:
  // The error box: error icon, one OK button.
  virtual void ShowError(const Text& text, Window owner) = 0;
  // The plain message box: no icon, one OK button.
  virtual void ShowMessage(const Text& text, Window owner) = 0;
  // A warning box: warning icon, one OK button.
  virtual void ShowWarning(const Text& text, Window owner) = 0;

protected:
  ~TFormBoxes() = default;
};

// Shows `text` in the box of `kind`, owned by `owner`.
template <typename Text, typename Window>
void ShowFormBox(TFormBoxKind kind, const Text& text, TFormBoxes<Text, Window>& boxes,
                 std::type_identity_t<Window> owner) {
  switch (kind) {
  case TFormBoxKind::Error:
    boxes.ShowError(text, owner);
    break;
  case TFormBoxKind::Message:
    boxes.ShowMessage(text, owner);
    break;
  case TFormBoxKind::Warning:
    boxes.ShowWarning(text, owner);
    break;
  }
}

} // namespace bytesetasm
