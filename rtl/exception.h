// The program's exception types: misuse of an object raises Exception with a
// message; text that does not convert raises EConvertError.
#pragma once

#include <stdexcept>
#include <string>

namespace bytesetasm {

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message)
      : std::runtime_error(message), message_(message) {}
  // The whole message; what() ends at a NUL that an item of the text may hold.
  const std::string& Message() const { return message_; }

private:
  std::string message_;
};

class EConvertError : public Exception {
public:
  using Exception::Exception;
};

} // namespace bytesetasm
