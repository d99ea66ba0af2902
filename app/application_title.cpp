/*
 * Reduces a program path to its bare file name, cased as a title.
 */
#include "app/application_title.h"

namespace bytesetasm {

std::string ApplicationTitle(std::string_view programPath) {
  std::string_view name = programPath;
  if (const auto slash = name.find_last_of("/\\"); slash != std::string_view::npos) {
    name.remove_prefix(slash + 1);
  }
  // Cuts at the first dot, so "MyApp.v2.exe" leaves "MyApp", which ends as "Myapp".
  name = name.substr(0, name.find('.'));

  std::string title(name);
  for (std::size_t i = 1; i < title.size(); ++i) {
    if (title[i] >= 'A' && title[i] <= 'Z') {
      title[i] = static_cast<char>(title[i] - 'A' + 'a');
    }
  }
  return title;
}

} // namespace bytesetasm
