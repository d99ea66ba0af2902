#include "asm/internal/capstone_quirks.h"

#include <iterator>

namespace bytesetasm::assembler {

namespace {

constexpr std::string_view kQuirkNames[] = {
    "instructions Capstone 4 does not know printed as another (bndmk as nop, ptwrite as xsave, "
    "rdpid as rdseed, umonitor as mfence, vmovdqu64 as vmovdqu32)",
    "hint nops (NASM's hint_nopN) printed as nop or prefetch",
    "broadcasts of vexp2ps, vrcp28 and vrsqrt28 printed as the whole vector",
    "vpmovm2b/w/d/q printed with their register numbers swapped",
    "xchg of the accumulator with itself is printed nop",
    "bnd is not printed before a near conditional jump",
    "rep, repne, xacquire, xrelease and notrack go unprinted; repne is printed bnd",
    "comparison predicates in the name (cmpltps, vcmpneq_uqsd, pclmullqhqdq)",
    "the predicate of a compare repeated as a last operand (vcmpeqpd ..., eq)",
    "far branches named ljmp and lcall",
    "names spelled otherwise (sal, ud2b, ud0, fsetpm, pushal, xlatb, wait, fcompi, xstorerng, "
    "xcryptecb, pfrsqrt)",
    "waiting x87 forms listed as wait and the no-wait form",
    "string instructions printed with their operands",
    "x87 forms printed without st(0), st(1) left implicit",
    "size words printed for another size (vmovq with xmmword, vcomisd)",
    "notrack printed as ds:",
    "vector index printed as a general register",
    "xchg operands printed swapped",
    "xchg of two registers printed with the first in ModRM.rm (86, 87)",
    "x87 alias opcodes printed with st(0) written out (DC D0+i, DD C8+i, DF D0+i)",
    "aad and aam printed without their base 10",
    "reserved nops read with registers: nop ebp (0F 18 /4), nop ebp, eax (0F 19)",
    "prefix orders misread (66 after F2 in crc32, F0 before F2)",
    "66 F3 89 printed as a dword move",
    "direct moves (A0 to A3) misread with some prefixes",
    "compressed EVEX displacements scaled wrongly",
    "ptr printed without a size word (xsave  ptr [ebx])",
};
static_assert(std::size(kQuirkNames) == kCapstoneQuirkCount);

// The names Capstone 4 prints for instructions it does not know.
constexpr Misprint kMisprints[] = {
    {ZYDIS_MNEMONIC_BNDMK, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDCL, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDCU, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDCN, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDMOV, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDLDX, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_BNDSTX, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_CLDEMOTE, ZYDIS_MNEMONIC_NOP, Kept::Memory},
    {ZYDIS_MNEMONIC_PTWRITE, ZYDIS_MNEMONIC_XSAVE, Kept::Memory},
    {ZYDIS_MNEMONIC_CLRSSBSY, ZYDIS_MNEMONIC_XSAVEOPT, Kept::Memory},
    {ZYDIS_MNEMONIC_RDPID, ZYDIS_MNEMONIC_RDSEED, Kept::All},
    {ZYDIS_MNEMONIC_VMOVDQU64, ZYDIS_MNEMONIC_VMOVDQU32, Kept::All},
    {ZYDIS_MNEMONIC_UMONITOR, ZYDIS_MNEMONIC_MFENCE, Kept::Nothing},
};

} // namespace

std::string_view QuirkName(CapstoneQuirk quirk) {
  return kQuirkNames[static_cast<std::size_t>(quirk)];
}

const Misprint* MisprintOf(ZydisMnemonic meant) {
  for (const Misprint& m : kMisprints) {
    if (m.meant == meant) {
      return &m;
    }
  }
  return nullptr;
}

bool IsAccumulatorExchange(const Instruction& in) {
  return in.info->zydis == ZYDIS_MNEMONIC_XCHG && in.operandCount == 2 &&
         in.operands[0].kind == OperandKind::Register &&
         in.operands[1].kind == OperandKind::Register && in.operands[0].reg == in.operands[1].reg &&
         (in.operands[0].reg == ZYDIS_REGISTER_EAX || in.operands[0].reg == ZYDIS_REGISTER_AX);
}

bool PrintsRegisterNumbersSwapped(ZydisMnemonic mnemonic) {
  return mnemonic == ZYDIS_MNEMONIC_VPMOVM2B || mnemonic == ZYDIS_MNEMONIC_VPMOVM2W ||
         mnemonic == ZYDIS_MNEMONIC_VPMOVM2D || mnemonic == ZYDIS_MNEMONIC_VPMOVM2Q;
}

void SwapRegisterNumbers(ZydisRegister& a, ZydisRegister& b) {
  const auto idA = static_cast<ZyanU8>(ZydisRegisterGetId(a));
  const auto idB = static_cast<ZyanU8>(ZydisRegisterGetId(b));
  a = ZydisRegisterEncode(ZydisRegisterGetClass(a), idB);
  b = ZydisRegisterEncode(ZydisRegisterGetClass(b), idA);
}

} // namespace bytesetasm::assembler
