// The box a command's outcome asks for is the one the window's boxes show,
// with the text and the owner they were given.
#include "form/form_boxes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using bytesetasm::ShowFormBox;
using bytesetasm::TFormBoxes;
using bytesetasm::TFormBoxKind;

struct ShownBox {
  std::string kind;
  std::string text;
  int owner = 0;

  bool operator==(const ShownBox&) const = default;
};

// Stands in for the window's boxes: each call is appended to shown instead of opening anything, so
// a test can check kind, text, owner and the number of calls together.
class RecordedBoxes : public TFormBoxes<std::string, int> {
public:
  void ShowError(const std::string& text, int owner) override {
    shown.push_back({"error", text, owner});
  }
  void ShowMessage(const std::string& text, int owner) override {
    shown.push_back({"message", text, owner});
  }
  void ShowWarning(const std::string& text, int owner) override {
    shown.push_back({"warning", text, owner});
  }

  std::vector<ShownBox> shown;
};

TEST(FormBoxesTest, EachKindShowsItsBoxOnce) {
  const struct {
    TFormBoxKind kind;
    const char* shown;
  } rows[] = {
      {TFormBoxKind::Error, "error"},
      {TFormBoxKind::Message, "message"},
      {TFormBoxKind::Warning, "warning"},
  };
  for (const auto& row : rows) {
    // A new recorder for each row, so a box left from an earlier kind cannot satisfy or spoil the
    // comparison.
    RecordedBoxes boxes;
    ShowFormBox(row.kind, std::string("转换出错!"), boxes, 7);
    // Comparing with a one-element vector also fails when no box or a second one is shown. The
    // extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ(boxes.shown, (std::vector<ShownBox>{{row.shown, "转换出错!", 7}})) << row.shown;
  }
}

} // namespace
