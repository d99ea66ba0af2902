// The text the application's error box shows for an exception's message: the
// message with a full stop added when it is not empty and its last character's
// code is above that of the full stop, so "!", ",", "-", ")", quotes and blanks
// get none.
#pragma once

#include <string>
#include <string_view>

namespace bytesetasm {

std::string ErrorBoxText(std::string_view message);

} // namespace bytesetasm
