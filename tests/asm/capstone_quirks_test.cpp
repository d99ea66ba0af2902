// The table of Capstone 4's quirks: every row answers its quirk with at
// least one half, and a row is asked at a stage exactly when it accepts.
#include "asm/internal/capstone_quirks.h"

#include <gtest/gtest.h>

#include <set>
#include <string_view>

namespace {

using namespace bytesetasm::assembler;

TEST(CapstoneQuirks, EveryRowHasAHalfAndADistinctName) {
  std::set<std::string_view> names;
  for (const CapstoneQuirk& quirk : CapstoneQuirks()) {
    EXPECT_TRUE(names.insert(quirk.name).second) << quirk.name;
    EXPECT_TRUE(quirk.encode != nullptr || quirk.fix != nullptr || quirk.accept != nullptr ||
                quirk.names != nullptr)
        << quirk.name;
    EXPECT_EQ(quirk.stage == AcceptStage::None, quirk.accept == nullptr) << quirk.name;
    EXPECT_FALSE(quirk.encode != nullptr && quirk.fix != nullptr) << quirk.name;
  }
}

} // namespace
