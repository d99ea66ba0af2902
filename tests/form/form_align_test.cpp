/*
 * Checks AlignControls, which turns a container size and a list of alignments and heights into one
 * rectangle per control, in the order of the list. One test feeds it the form's own constants and
 * expects the form's stored rectangles back, first for the three panels, then for a label with the
 * area below it. The other runs small containers against hand-written rectangles, including one
 * with too little room and one with no controls.
 */
#include "form/form_align.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace bytesetasm {
namespace {

bool operator==(const TFormRect& a, const TFormRect& b) {
  return a.left == b.left && a.top == b.top && a.width == b.width && a.height == b.height;
}

// The form's places at its design size are what its alignments give.
TEST(FormAlign, DesignSizeGivesTheFormsPlaces) {
  const std::vector<TFormRect> panels = AlignControls(
      kFormClientSize, std::array{TAlignedControl{kFormUpperPanelAlign, kFormUpperPanel.height},
                                  TAlignedControl{kFormLowerPanelAlign, kFormLowerPanel.height},
                                  TAlignedControl{kFormMiddlePanelAlign, 0}});
  EXPECT_TRUE(panels[0] == kFormUpperPanel);
  EXPECT_TRUE(panels[1] == kFormLowerPanel);
  EXPECT_TRUE(panels[2] == kFormMiddlePanel);
  for (const TFormRect& area : {kFormUpperArea, kFormLowerArea}) {
    // The container ends at the area's bottom edge, so the area has to come out as exactly what
    // the label leaves.
    const std::vector<TFormRect> places =
        AlignControls({area.width, area.Bottom()},
                      std::array{TAlignedControl{kFormAreaLabelAlign, kFormAreaLabel.height},
                                 TAlignedControl{kFormAreaAlign, 0}});
    EXPECT_TRUE(places[0] == kFormAreaLabel);
    EXPECT_TRUE(places[1] == area);
  }
}

struct AlignRow {
  const char* what;
  TFormSize container;
  std::vector<TAlignedControl> controls;
  std::vector<TFormRect> places;
};

TEST(FormAlign, Table) {
  // In the first row top 10 and bottom 15 leave 50 - 10 - 15 = 25 for the client control; its own
  // 7 plays no part. In the overlap row the bottom control starts at 30 - 20 = 10, and the
  // negative rest, 30 - 40, becomes height 0.
  const std::vector<AlignRow> rows = {
      {"the client control fills the rest wherever it stands",
       {100, 50},
       {{TAlign::alClient, 7}, {TAlign::alTop, 10}, {TAlign::alBottom, 15}},
       {{0, 10, 100, 25}, {0, 0, 100, 10}, {0, 35, 100, 15}}},
      {"controls of one alignment stack in their order",
       {30, 100},
       {{TAlign::alTop, 10}, {TAlign::alBottom, 20}, {TAlign::alTop, 5}, {TAlign::alBottom, 1}},
       {{0, 0, 30, 10}, {0, 80, 30, 20}, {0, 10, 30, 5}, {0, 79, 30, 1}}},
      {"too low: top and bottom overlap, the client control has no height",
       {40, 30},
       {{TAlign::alTop, 20}, {TAlign::alBottom, 20}, {TAlign::alClient, 0}},
       {{0, 0, 40, 20}, {0, 10, 40, 20}, {0, 20, 40, 0}}},
      {"no controls", {10, 10}, {}, {}},
  };
  for (const AlignRow& row : rows) {
    SCOPED_TRACE(row.what);
    const std::vector<TFormRect> places = AlignControls(row.container, row.controls);
    // Stops the test on a different count, since the loop indexes both vectors by the same i.
    ASSERT_EQ(places.size(), row.places.size());
    for (std::size_t i = 0; i < places.size(); ++i) {
      EXPECT_TRUE(places[i] == row.places[i]) << "control " << i;
    }
  }
}

} // namespace
} // namespace bytesetasm
