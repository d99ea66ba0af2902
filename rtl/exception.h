// The program's exception types: misuse of an object raises Exception with a
// message; text that does not convert raises EConvertError.
#pragma once

#include <stdexcept>
#include <string>

namespace bytesetasm {

class Exception : public std::runtime_error {
public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

class EConvertError : public Exception {
public:
  using Exception::Exception;
};

} // namespace bytesetasm
