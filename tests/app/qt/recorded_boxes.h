// Records the message boxes the application shows instead of showing them,
// for as long as it lives.
#pragma once

#include "app/qt/application.h"
#include "app/qt/message_box.h"

#include <vector>

namespace bytesetasm::testing {

class RecordedBoxes {
public:
  RecordedBoxes() {
    TApplication::Instance().SetMessageBoxPresenter(
        [this](QWidget*, const MessageBoxRequest& request) { FBoxes.push_back(request); });
  }
  ~RecordedBoxes() { TApplication::Instance().SetMessageBoxPresenter(ShowMessageBox); }
  RecordedBoxes(const RecordedBoxes&) = delete;
  RecordedBoxes& operator=(const RecordedBoxes&) = delete;

  const std::vector<MessageBoxRequest>& Boxes() const { return FBoxes; }

private:
  std::vector<MessageBoxRequest> FBoxes;
};

} // namespace bytesetasm::testing
