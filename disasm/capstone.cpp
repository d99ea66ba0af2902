#include "disasm/capstone.h"

#include "rtl/exception.h"

#include <algorithm>
#include <cstring>

namespace bytesetasm {

TCapstone::~TCapstone() {
  Close();
}

cs_err TCapstone::Open(const std::uint8_t* ACode, std::size_t ASize) {
  if (FArch == csaUnknown) {
    throw Exception("Unknown Architecture");
  }
  Close(); // a second Open must not leak the first handle
  csh handle = 0;
  const cs_err result =
      cs_open(static_cast<cs_arch>(FArch), static_cast<cs_mode>(LibraryModeValue(FMode)), &handle);
  if (result == CS_ERR_OK) {
    FHandle = handle;
    // Option results are not looked at: skip-data makes undecodable bytes
    // come back as data lines instead of ending the listing.
    cs_option(FHandle, CS_OPT_SKIPDATA, CS_OPT_ON);
    if (FDetails) {
      cs_option(FHandle, CS_OPT_DETAIL, CS_OPT_ON);
    }
    if (FSyntax == cssAtt) {
      cs_option(FHandle, CS_OPT_SYNTAX, CS_OPT_SYNTAX_ATT);
    }
  }
  FCode = ACode;
  FSize = ASize;
  return result;
}

bool TCapstone::GetNext(std::uint64_t& AAddr, TCsInsn& AInsn) {
  AInsn.mnemonic.clear();
  AInsn.op_str.clear();
  if (FHandle == 0) {
    return false;
  }
  if (FInsn == nullptr) {
    FInsn = cs_malloc(FHandle);
    if (FInsn == nullptr) {
      return false;
    }
  }
  AInsn.id = 0;
  AInsn.address = 0;
  AInsn.size = 0;
  AInsn.bytes.fill(0);

  if (!cs_disasm_iter(FHandle, &FCode, &FSize, &AAddr, FInsn)) {
    return false;
  }
  AInsn.id = FInsn->id;
  AInsn.address = static_cast<std::int64_t>(FInsn->address);
  AInsn.size = FInsn->size;
  // Only the instruction's own bytes: the library leaves the rest of its
  // record uninitialised, and the rest of AInsn.bytes stays zero.
  std::copy_n(FInsn->bytes, std::min<std::size_t>(FInsn->size, AInsn.bytes.size()),
              AInsn.bytes.begin());
  AInsn.mnemonic.assign(FInsn->mnemonic, strnlen(FInsn->mnemonic, sizeof FInsn->mnemonic));
  AInsn.op_str.assign(FInsn->op_str, strnlen(FInsn->op_str, sizeof FInsn->op_str));
  return true;
}

bool TCapstone::GetDetail(cs_insn& AInsn, cs_detail& ADetail) const {
  if (FInsn == nullptr) {
    return false;
  }
  AInsn = *FInsn;
  if (FInsn->detail != nullptr) {
    ADetail = *FInsn->detail;
  }
  return true;
}

void TCapstone::Close() {
  if (FInsn != nullptr) {
    cs_free(FInsn, 1);
    FInsn = nullptr;
  }
  if (FHandle != 0) {
    cs_close(&FHandle);
    FHandle = 0;
  }
}

} // namespace bytesetasm
