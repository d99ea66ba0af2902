// Base of the program's configurable objects: owned through a base pointer,
// so the destructor is virtual.
#pragma once

namespace bytesetasm {

class TPersistent {
public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;
};

} // namespace bytesetasm
