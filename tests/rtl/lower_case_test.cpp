#include "rtl/lower_case.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(LowerCase, LowersLettersOfEachBlockAndKeepsOtherBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"TOOL", "tool"},
      {"ÀÖØÞ×", "àöøþ×"},                   // Latin-1; the multiplication sign is no letter
      {"ĀĮİĲĹŇŊŸŹŽ", "āįiĳĺňŋÿźž"},         // Latin Extended-A, both parities
      {"ƁƆƏǄǅǇǍǛǞȠȺȾɃɎ", "ɓɔəǆǆǉǎǜǟƞⱥⱦƀɏ"}, // Latin Extended-B
      {"ΆΈΏΑΣΫϏϘϴϷϹϽ", "άέώασϋϗϙθϸϲͻ"},     // Greek
      {"ЀЏАЯѠҊӀӁӐԮ", "ѐџаяѡҋӏӂӑԯ"}, // Cyrillic
      {"äß汇\U0001F600", "äß汇\U0001F600"},             // lower case, other scripts
      {"A\xFF"
       "B\xE0\x81\x81"
       "C\xC3",
       "a\xFF"
       "b\xE0\x81\x81"
       "c\xC3"}, // not UTF-8
  };
  for (const auto& [text, lower] : cases) {
    EXPECT_EQ(bytesetasm::LowerCaseUtf8(text), lower) << text;
  }
}

} // namespace
