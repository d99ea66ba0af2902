// Records the message boxes the application shows instead of showing them,
// for as long as it lives.
#pragma once

#include "app/win32/application.h"
#include "app/win32/message_box.h"

#include <vector>

namespace bytesetasm::win32::testing {

class RecordedBoxes {
public:
  RecordedBoxes() {
    TApplication::Instance().SetMessageBoxPresenter(
        [this](HWND owner, const MessageBoxRequest& request) {
          FOwners.push_back(owner);
          FBoxes.push_back(request);
        });
  }
  ~RecordedBoxes() { TApplication::Instance().SetMessageBoxPresenter(ShowMessageBox); }
  RecordedBoxes(const RecordedBoxes&) = delete;
  RecordedBoxes& operator=(const RecordedBoxes&) = delete;

  const std::vector<MessageBoxRequest>& Boxes() const { return FBoxes; }
  const std::vector<HWND>& Owners() const { return FOwners; }

private:
  std::vector<MessageBoxRequest> FBoxes;
  std::vector<HWND> FOwners;
};

} // namespace bytesetasm::win32::testing
