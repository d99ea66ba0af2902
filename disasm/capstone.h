// TCapstone: a disassembler object over the Capstone library.
//
// Calling order: construct; set Arch and Mode (and Syntax, Details where
// wanted); Open over a caller-owned buffer; GetNext until it returns false,
// GetDetail after any GetNext; Close or destroy. The object owns the library
// handle and one reused instruction record, and releases both in Close, which
// the destructor calls.
#pragma once

#include "disasm/capstone_api.h"
#include "disasm/capstone_config.h"
#include "rtl/persistent.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace bytesetasm {

enum TCsSyntax : std::uint8_t { cssIntel, cssAtt };

// One decoded instruction as the object hands it out; it owns its two texts.
struct TCsInsn {
  std::uint32_t id = 0;
  std::int64_t address = 0;
  std::uint16_t size = 0;
  std::array<std::uint8_t, 16> bytes{}; // only the first `size` are meaningful
  std::string mnemonic;
  std::string op_str;
};

class TCapstone : public TPersistent {
public:
  TCapstone() = default;
  ~TCapstone() override;

  TCsArch Arch() const { return FArch; }
  void SetArch(TCsArch value) { FArch = value; }
  TCsMode Mode() const { return FMode; }
  void SetMode(TCsMode value) { FMode = value; }
  bool Details() const { return FDetails; }
  void SetDetails(bool value) { FDetails = value; }
  TCsSyntax Syntax() const { return FSyntax; }
  void SetSyntax(TCsSyntax value) { FSyntax = value; }

  // Opens a library handle with the current configuration over ASize bytes at
  // ACode, which must stay valid and unchanged until the last GetNext. An
  // object that is already open is closed first. Raises Exception("Unknown
  // Architecture") when Arch is csaUnknown; otherwise returns the library's
  // result, recording ACode and ASize either way.
  cs_err Open(const std::uint8_t* ACode, std::size_t ASize);

  // Points an open object at ASize other bytes at ACode without opening the
  // library again: decoding one instruction at a time over many buffers
  // costs one handle.
  void SetCode(const std::uint8_t* ACode, std::size_t ASize) {
    FCode = ACode;
    FSize = ASize;
  }

  // Decodes the next instruction at AAddr into AInsn and advances AAddr past
  // it; false when closed, at the end of the data, or when the library cannot
  // go on.
  bool GetNext(std::uint64_t& AAddr, TCsInsn& AInsn);

  // Copies the library's record of the last GetNext, and its detail record
  // when the object was opened with Details on; false before any GetNext.
  bool GetDetail(cs_insn& AInsn, cs_detail& ADetail) const;

  // Releases the instruction record and the handle; the configuration stays.
  void Close();

  bool IsOpen() const { return FHandle != 0; }
  csh Handle() const { return FHandle; }
  const std::uint8_t* Code() const { return FCode; }
  std::size_t Size() const { return FSize; }

private:
  csh FHandle = 0;
  TCsArch FArch = csaUnknown;
  TCsMode FMode;
  const std::uint8_t* FCode = nullptr;
  std::size_t FSize = 0;
  cs_insn* FInsn = nullptr;
  bool FDetails = false;
  TCsSyntax FSyntax = cssIntel;
};

} // namespace bytesetasm
