#include "form/application_title.h"

#include "rtl/lower_case.h"

namespace bytesetasm {

std::string ApplicationTitle(std::string_view programPath) {
  std::string_view name = programPath;
  if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  name = name.substr(0, name.find('.'));

  // The first character with all its UTF-8 continuation bytes stays as it is.
  std::size_t first = name.empty() ? 0 : 1;
  while (first < name.size() && (static_cast<unsigned char>(name[first]) & 0xC0) == 0x80) {
    ++first;
  }
  return std::string(name.substr(0, first)) + LowerCaseUtf8(name.substr(first));
}

} // namespace bytesetasm
