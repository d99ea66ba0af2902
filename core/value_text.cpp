/*
 * Narrows a view step by step without copying, so the result points into the caller's text and
 * lives only as long.
 */
#include "core/value_text.h"

namespace bytesetasm {

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n";

std::string_view Trim(std::string_view text) {
  const auto first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string_view::npos) {
    return {};
  }
  return text.substr(first, text.find_last_not_of(kWhiteSpace) - first + 1);
}

} // namespace

std::string_view ValueText(std::string_view input) {
  std::string_view text = Trim(input);
  if (!text.empty() && text.front() == '{') {
    text.remove_prefix(1);
  }
  // Tested afresh, since a lone "{" is empty by now.
  if (!text.empty() && text.back() == '}') {
    text.remove_suffix(1);
  }
  return Trim(text);
}

} // namespace bytesetasm
