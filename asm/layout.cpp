#include "asm/layout.h"

#include "asm/encoding_cache.h"
#include "asm/line_encoder.h"
#include "asm/parser.h"
#include "asm/string_hash.h"
#include "asm/tokenizer.h"
#include "core/listing.h"
#include "rtl/exception.h"

#include <algorithm>
#include <unordered_map>

namespace bytesetasm::assembler {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

// Addresses are 32 bits: labels and targets past 2^32 wrap as the processor
// wraps them.
std::uint64_t Wrapped(std::uint64_t address) {
  return address & 0xFFFFFFFFu;
}

bool FitsShort(std::uint64_t target, std::uint64_t next) {
  const auto displacement = static_cast<std::int32_t>(static_cast<std::uint32_t>(target - next));
  return displacement >= -128 && displacement <= 127;
}

bool IsRelativeBranch(const Instruction& in) {
  return (in.info->flags & kBranch) != 0 && in.operandCount == 1 &&
         in.operands[0].kind == OperandKind::Immediate;
}

enum class LineKind : std::uint8_t { Empty, Pool, Original, Branch, LabelUser };

struct LineItem {
  LineKind kind = LineKind::Empty;
  std::uint32_t size = 0;
  // Pool: offset into the pool; Original: the original instruction; Branch,
  // LabelUser: index into their lists.
  std::uint32_t at = 0;
};

// How a branch is encoded: the original bytes with a new displacement, or
// the encoder's 8-bit or near form. A branch's form only ever advances.
enum class Form : std::uint8_t { Original, Short, Near };

struct Branch {
  std::uint32_t line = 0;
  std::string_view label;           // a label target, resolved into targetLine
  std::uint32_t targetLine = kNone; // kNone: `target` is the address itself
  std::int64_t target = 0;          // added to targetLine's address when there is one
  bool numeric = false;             // the target is a written number
  std::uint64_t written = 0;        // that number
  std::uint32_t numberOffset = 0;   // where it stands in the line
  TargetKind bound = TargetKind::Absolute;
  bool boundMoved = false;
  std::uint32_t boundInstruction = 0; // the original instruction it was bound to
  std::uint32_t original = kNone;     // of a kept line
  std::uint8_t displacementSize = 0;  // in the original bytes; 0 when not found
  Form form = Form::Short;
  std::uint8_t size = 0;
  // The bytes last made, valid while the address and target are these.
  ByteString bytes;
  bool haveBytes = false;
  std::uint64_t bytesAddress = 0;
  std::uint64_t bytesTarget = 0;
};

struct LabelUser {
  std::uint32_t line = 0;
  ByteString bytes;
};

class Layout {
public:
  Layout(std::span<const std::string_view> lines, std::uint64_t address,
         const OriginalCode* original)
      : FLines(lines), FStart(address), FOriginal(original), FItems(lines.size()),
        FAddresses(lines.size() + 1), FCount(lines.size()) {
    FBranches.reserve(lines.size() / 4); // real code has a branch in about 7 lines
  }

  std::optional<AssemblyError> Run(std::vector<std::uint8_t>& out,
                                   std::vector<AssemblyWarning>& warnings,
                                   std::vector<LineRewrite>& rewrites) {
    Read();
    if (!ResolveLabels() || !Settle()) {
      return FError;
    }
    if (FReadError) {
      return FReadError;
    }
    if (!CheckBranches()) {
      return FError;
    }
    Write(out);
    Warn(warnings);
    Rewrite(rewrites);
    return std::nullopt;
  }

private:
  // ---- reading: every line once, in order

  void Read() {
    std::uint64_t at = FStart;
    for (std::size_t i = 0; i < FLines.size(); ++i) {
      if (FReadError) {
        CollectLabels(i);
        continue;
      }
      const std::uint32_t kept = FOriginal == nullptr ? OriginalCode::kNone : FOriginal->KeptBy(i);
      if (kept != OriginalCode::kNone) {
        ReadKept(i, kept);
      } else {
        ReadLine(i, at);
      }
      at += FItems[i].size;
    }
  }

  void ReadFailed(std::size_t line, std::uint32_t offset, AssemblyErrorReason reason,
                  std::string detail) {
    FReadError = MakeError(line, offset, reason, std::move(detail));
    FCount = line;
  }

  AssemblyError MakeError(std::size_t line, std::uint32_t offset, AssemblyErrorReason reason,
                          std::string detail) const {
    return AssemblyError{static_cast<int>(line) + 1, ColumnOf(FLines[line], offset),
                         std::string(FLines[line]), reason, std::move(detail)};
  }

  bool Failed(std::size_t line, const LineFailure& failure) {
    FError = MakeError(line, failure.offset, failure.reason, std::string(failure.detail));
    return false;
  }

  // Past a line that failed, only the labels are read: a label defined there
  // is no undefined label.
  void CollectLabels(std::size_t i) {
    LineFailure failure;
    ParseStatement(FLines[i], FStatement, failure);
    for (const LabelRef& label : FStatement.labels) {
      FLabels.emplace(label.name, static_cast<std::uint32_t>(i));
    }
  }

  void ReadKept(std::size_t i, std::uint32_t kept) {
    const OriginalInstruction& instruction = FOriginal->Instruction(kept);
    if (!instruction.relativeBranch) {
      FItems[i] = {LineKind::Original, instruction.size, kept};
      return;
    }
    Branch branch;
    branch.line = static_cast<std::uint32_t>(i);
    branch.original = kept;
    branch.form = Form::Original;
    branch.size = instruction.size;
    branch.displacementSize = DisplacementSize(kept);
    const std::span<const std::uint8_t> bytes = FOriginal->BytesOf(kept);
    std::copy(bytes.begin(), bytes.end(), branch.bytes.bytes.begin());
    branch.bytes.size = bytes.size();
    branch.haveBytes = true;
    branch.bytesAddress = FOriginal->AddressOf(kept);
    branch.bytesTarget = Wrapped(instruction.target);
    const std::string_view code = ComparedPart(FLines[i]);
    if (!Bind(i, static_cast<std::uint32_t>(code.rfind(' ') + 1), instruction.target, branch)) {
      return;
    }
    AddBranch(i, branch);
  }

  // The size of the displacement at the end of a kept branch's bytes: the
  // one that gives the listed target from the original address.
  std::uint8_t DisplacementSize(std::uint32_t kept) const {
    const std::span<const std::uint8_t> bytes = FOriginal->BytesOf(kept);
    const std::uint64_t next = FOriginal->AddressOf(kept) + bytes.size();
    const std::uint64_t target = FOriginal->Instruction(kept).target;
    for (const std::uint8_t size : {4, 2, 1}) {
      if (size >= bytes.size()) {
        continue;
      }
      std::uint32_t raw = 0;
      for (std::size_t k = 0; k < size; ++k) {
        raw |= static_cast<std::uint32_t>(bytes[bytes.size() - size + k]) << (8 * k);
      }
      const std::uint64_t reached =
          size == 4   ? Wrapped(next + raw)
          : size == 2 ? (next + static_cast<std::int16_t>(raw)) & 0xFFFFu
                      : Wrapped(next + static_cast<std::uint64_t>(static_cast<std::int8_t>(raw)));
      if (reached == target) {
        return size;
      }
    }
    return 0;
  }

  // A numeric target: bound to the line of the original instruction there,
  // if any, at the same offset into it; false (and the error) when that
  // instruction's line is gone. `offset` is the number's in the line.
  bool Bind(std::size_t i, std::uint32_t offset, std::uint64_t target, Branch& branch) {
    branch.numeric = true;
    branch.written = target;
    branch.numberOffset = offset;
    branch.target = static_cast<std::int64_t>(target);
    if (FOriginal == nullptr) {
      return true;
    }
    const TargetBinding binding = FOriginal->Resolve(target);
    branch.bound = binding.kind;
    branch.boundMoved = binding.moved;
    branch.boundInstruction = binding.instruction;
    switch (binding.kind) {
    case TargetKind::Absolute:
      return true;
    case TargetKind::Line:
    case TargetKind::Rewritten:
    case TargetKind::Inside:
      branch.targetLine = binding.line;
      branch.target = binding.offset;
      return true;
    case TargetKind::Deleted:
      ReadFailed(i, offset, AssemblyErrorReason::DeletedTarget, AddressText(target));
      return false;
    case TargetKind::InsideLost:
      ReadFailed(i, offset, AssemblyErrorReason::TargetInsideLostInstruction,
                 AddressText(target) + " " +
                     AddressText(FOriginal->AddressOf(binding.instruction)));
      return false;
    }
    return true;
  }

  void AddBranch(std::size_t i, Branch& branch) {
    FItems[i] = {LineKind::Branch, branch.size, static_cast<std::uint32_t>(FBranches.size())};
    FBranches.push_back(branch);
  }

  void ReadLine(std::size_t i, std::uint64_t at) {
    const std::string_view line = FLines[i];
    if (const ByteString* known = FCache.Find(line)) {
      AddPool(i, known->View());
      return;
    }
    LineFailure failure;
    if (!ParseStatement(line, FStatement, failure)) {
      ReadFailed(i, failure.offset, failure.reason, std::string(failure.detail));
      CollectLabels(i); // the labels in front of the fault still count
      return;
    }
    for (const LabelRef& label : FStatement.labels) {
      if (!FLabels.emplace(label.name, static_cast<std::uint32_t>(i)).second) {
        ReadFailed(i, label.offset, AssemblyErrorReason::DuplicateLabel, std::string(label.name));
        return;
      }
    }
    if (FStatement.kind == StatementKind::Data) {
      AddPool(i, FStatement.data);
      return;
    }
    if (FStatement.kind != StatementKind::Instruction) {
      return;
    }
    const Instruction& in = FStatement.instruction;
    const bool warned = WarnOperandSize(i, in);
    if (IsRelativeBranch(in)) {
      ReadBranch(i, in, at);
      return;
    }
    if (in.HasLabel()) {
      FItems[i] = {LineKind::LabelUser, 0, static_cast<std::uint32_t>(FLabelUsers.size())};
      FLabelUsers.push_back({static_cast<std::uint32_t>(i), {}});
      return;
    }
    ByteString encoded;
    if (!FEncoder.Encode(in, line, Wrapped(at), encoded, failure)) {
      ReadFailed(i, failure.offset, failure.reason, std::string(failure.detail));
      return;
    }
    AddPool(i, encoded.View());
    if (FStatement.labels.empty() && !warned) {
      FCache.Keep(line, encoded);
    }
  }

  // pusha and its kin as written by hand: the listing reads them as the
  // 16-bit forms, other assemblers as the 32-bit ones.
  bool WarnOperandSize(std::size_t i, const Instruction& in) {
    char lower[8];
    if (in.mnemonic.size() > sizeof lower) {
      return false;
    }
    for (std::size_t k = 0; k < in.mnemonic.size(); ++k) {
      const char c = in.mnemonic[k];
      lower[k] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    const std::string_view name(lower, in.mnemonic.size());
    if (ThirtyTwoBitSpelling(name).empty()) {
      return false;
    }
    AssemblyWarning warning;
    warning.line = static_cast<int>(i) + 1;
    warning.kind = AssemblyWarningKind::OperandSizeMnemonic;
    warning.text = std::string(name);
    FWarnings.push_back(std::move(warning));
    return true;
  }

  void AddPool(std::size_t i, std::span<const std::uint8_t> bytes) {
    FItems[i] = {LineKind::Pool, static_cast<std::uint32_t>(bytes.size()),
                 static_cast<std::uint32_t>(FPool.size())};
    FPool.insert(FPool.end(), bytes.begin(), bytes.end());
  }

  // A branch of a line that is not kept: encoded here when its target is a
  // fixed address, else sized for its first form.
  void ReadBranch(std::size_t i, const Instruction& in, std::uint64_t at) {
    Branch branch;
    branch.line = static_cast<std::uint32_t>(i);
    const Operand& target = in.operands[0];
    branch.form = target.branchWidth == 32 ? Form::Near : Form::Short;
    if (!target.label.name.empty()) {
      branch.label = target.label.name;
      branch.target = target.value;
    } else if (!Bind(i, NumberOffset(i, target), static_cast<std::uint64_t>(target.value),
                     branch)) {
      return;
    }
    const bool fixed = branch.label.empty() && branch.targetLine == kNone;
    const std::uint64_t encodeTarget = fixed ? static_cast<std::uint64_t>(branch.target) : at;
    LineFailure failure;
    if (!EncodeBranch(in, i, branch.form, at, encodeTarget, !fixed, branch.bytes, failure)) {
      if (branch.form == Form::Near || !MayGrow(in) ||
          !EncodeBranch(in, i, Form::Near, at, encodeTarget, !fixed, branch.bytes, failure)) {
        ReadFailed(i, failure.offset, failure.reason, std::string(failure.detail));
        return;
      }
      branch.form = Form::Near;
    }
    branch.size = static_cast<std::uint8_t>(branch.bytes.size);
    branch.haveBytes = fixed;
    branch.bytesAddress = at;
    branch.bytesTarget = Wrapped(encodeTarget);
    AddBranch(i, branch);
  }

  // Where a target's number starts: after "short" or "near", if written.
  std::uint32_t NumberOffset(std::size_t i, const Operand& target) const {
    std::uint32_t offset = target.offset;
    if (target.branchWidth != 0) {
      const std::string_view line = FLines[i];
      while (offset < line.size() && line[offset] != ' ' && line[offset] != '\t') {
        ++offset;
      }
      while (offset < line.size() && (line[offset] == ' ' || line[offset] == '\t')) {
        ++offset;
      }
    }
    return offset;
  }

  static bool MayGrow(const Instruction& in) {
    return (in.info->flags & kShortOnly) == 0 && in.operands[0].branchWidth == 0;
  }

  // `marked`: the target is not the number written, so the line's text need
  // not come back, only its instruction (as for a label).
  bool EncodeBranch(const Instruction& parsed, std::size_t i, Form form, std::uint64_t address,
                    std::uint64_t target, bool marked, ByteString& out, LineFailure& failure) {
    Instruction in = parsed;
    Operand& op = in.operands[0];
    // A written number past 32 bits stays, to be refused as written.
    op.value = static_cast<std::int64_t>(marked ? Wrapped(target) : target);
    if (marked && op.label.name.empty()) {
      op.label = {FLines[i].substr(op.offset, 1), op.offset};
    }
    if (op.branchWidth == 0) {
      op.branchWidth = form == Form::Near ? 32 : 8;
    }
    return FEncoder.Encode(in, FLines[i], Wrapped(address), out, failure);
  }

  // ---- labels: every name used must be defined, on a line laid out

  bool ResolveLabels() {
    for (std::size_t i = 0; i < FCount; ++i) {
      const LineItem& item = FItems[i];
      if (item.kind == LineKind::Branch && !FBranches[item.at].label.empty()) {
        Branch& branch = FBranches[item.at];
        if (!FindLabel(i, branch.label, branch.targetLine)) {
          return false;
        }
      } else if (item.kind == LineKind::LabelUser) {
        Reparse(i); // parsed when read
        const Instruction& in = FStatement.instruction;
        for (std::size_t k = 0; k < in.operandCount; ++k) {
          std::uint32_t line = 0;
          if (!in.operands[k].label.name.empty() &&
              !FindLabel(i, in.operands[k].label.name, line)) {
            return false;
          }
        }
      }
    }
    return true;
  }

  bool FindLabel(std::size_t i, std::string_view name, std::uint32_t& line) {
    const auto found = FLabels.find(name);
    if (found == FLabels.end()) {
      const Instruction& in = FStatement.instruction;
      std::uint32_t offset = 0;
      if (ParseStatement(FLines[i], FStatement, FFailure)) {
        for (std::size_t k = 0; k < in.operandCount; ++k) {
          if (in.operands[k].label.name == name) {
            offset = in.operands[k].label.offset;
            break;
          }
        }
      }
      return Failed(i, {offset, AssemblyErrorReason::UndefinedLabel, name});
    }
    if (found->second > FCount) {
      // Its address depends on the line that failed: that is the error.
      FError = FReadError;
      return false;
    }
    line = found->second;
    return true;
  }

  // Lines read into items parsed then, except kept lines, which were not
  // parsed at all.
  bool Reparse(std::size_t i) {
    if (!ParseStatement(FLines[i], FStatement, FFailure)) {
      return Failed(i, FFailure);
    }
    return true;
  }

  // ---- settling: grow what does not reach until nothing changes

  bool Settle() {
    const std::size_t most = 2 * (FBranches.size() + FLabelUsers.size()) + 4;
    for (std::size_t pass = 0; pass <= most; ++pass) {
      ComputeAddresses();
      FChangedLine = kNone;
      for (LabelUser& user : FLabelUsers) {
        if (!EncodeLabelUser(user)) {
          return false;
        }
      }
      for (Branch& branch : FBranches) {
        if (!Reaches(branch) && !Grow(branch)) {
          return false;
        }
      }
      if (FChangedLine != kNone) {
        continue;
      }
      for (Branch& branch : FBranches) {
        if (!MakeBytes(branch)) {
          return false;
        }
      }
      if (FChangedLine == kNone) {
        return true;
      }
    }
    return Unstable(FChangedLine);
  }

  void Changed(std::size_t line) {
    FChangedLine = std::min(FChangedLine, static_cast<std::uint32_t>(line));
  }

  // Branches only grow, but a label's value can take an instruction's size to
  // and fro (an 8-bit immediate or a 32-bit one): the error names the first
  // line still changing, at its operand that names a label (or its target).
  bool Unstable(std::size_t i) {
    if (!Reparse(i)) {
      return false;
    }
    const Instruction& in = FStatement.instruction;
    std::uint32_t offset = in.operandCount == 0 ? in.offset : in.operands[0].offset;
    for (std::size_t k = 0; k < in.operandCount; ++k) {
      if (!in.operands[k].label.name.empty()) {
        offset = in.operands[k].offset;
        break;
      }
    }
    return Failed(i, {offset, AssemblyErrorReason::LayoutUnstable, {}});
  }

  void ComputeAddresses() {
    std::uint64_t at = FStart;
    for (std::size_t i = 0; i < FItems.size(); ++i) {
      FAddresses[i] = at;
      at += FItems[i].size;
    }
    FAddresses[FItems.size()] = at;
  }

  std::uint64_t LabelAddress(std::uint32_t line) const { return Wrapped(FAddresses[line]); }

  std::uint64_t TargetOf(const Branch& branch) const {
    const std::uint64_t base = branch.targetLine == kNone ? 0 : LabelAddress(branch.targetLine);
    return Wrapped(base + static_cast<std::uint64_t>(branch.target));
  }

  bool Reaches(const Branch& branch) const {
    const std::uint64_t address = FAddresses[branch.line];
    const std::uint64_t target = TargetOf(branch);
    const std::uint64_t next = address + branch.size;
    switch (branch.form) {
    case Form::Original:
      switch (branch.displacementSize) {
      case 1:
        return FitsShort(target, next);
      case 2:
        return target <= 0xFFFF;
      case 4:
        return true;
      default:
        return branch.bytesAddress == address && branch.bytesTarget == target;
      }
    case Form::Short:
      return FitsShort(target, next);
    case Form::Near:
      return true;
    }
    return true;
  }

  void SetSize(Branch& branch, std::size_t size) {
    if (branch.size != size) {
      branch.size = static_cast<std::uint8_t>(size);
      FItems[branch.line].size = static_cast<std::uint32_t>(size);
      Changed(branch.line);
    }
  }

  // To the near form: the shortest that reaches once the 8-bit one (or the
  // original length) does not.
  bool Grow(Branch& branch) {
    const std::size_t i = branch.line;
    if (!Reparse(i)) {
      return false;
    }
    const Instruction& in = FStatement.instruction;
    if (branch.form == Form::Near || !MayGrow(in)) {
      return Failed(i, {in.operands[0].offset, AssemblyErrorReason::TargetOutOfReach, {}});
    }
    ByteString sized;
    LineFailure failure;
    const std::uint64_t address = FAddresses[i];
    if (!EncodeBranch(in, i, Form::Near, address, address, true, sized, failure)) {
      return Failed(i, failure);
    }
    branch.form = Form::Near;
    branch.haveBytes = false;
    SetSize(branch, sized.size);
    Changed(i);
    return true;
  }

  bool MakeBytes(Branch& branch) {
    const std::size_t i = branch.line;
    const std::uint64_t address = FAddresses[i];
    const std::uint64_t target = TargetOf(branch);
    if (branch.haveBytes && branch.bytesAddress == address && branch.bytesTarget == target) {
      return true;
    }
    if (branch.form == Form::Original) {
      if (Patch(branch, address, target)) {
        return true;
      }
      return Grow(branch); // the patched bytes list as something else
    }
    if (!Reparse(i)) {
      return false;
    }
    LineFailure failure;
    ByteString encoded;
    if (!EncodeBranch(FStatement.instruction, i, branch.form, address, target,
                      !branch.numeric || branch.targetLine != kNone, encoded, failure)) {
      if (failure.reason == AssemblyErrorReason::TargetOutOfReach && branch.form == Form::Short) {
        return Grow(branch);
      }
      return Failed(i, failure);
    }
    branch.bytes = encoded;
    branch.haveBytes = true;
    branch.bytesAddress = address;
    branch.bytesTarget = target;
    SetSize(branch, encoded.size);
    return true;
  }

  // The original bytes with the displacement for the new address and target,
  // kept when they list as the branch to that target.
  bool Patch(Branch& branch, std::uint64_t address, std::uint64_t target) {
    if (branch.displacementSize == 0) {
      return false;
    }
    const std::span<const std::uint8_t> original = FOriginal->BytesOf(branch.original);
    ByteString patched;
    std::copy(original.begin(), original.end(), patched.bytes.begin());
    patched.size = original.size();
    const std::uint64_t displacement = target - (address + original.size());
    for (std::size_t k = 0; k < branch.displacementSize; ++k) {
      patched.bytes[original.size() - branch.displacementSize + k] =
          static_cast<std::uint8_t>(displacement >> (8 * k));
    }
    std::uint64_t listed = 0;
    if (!DecodeTarget(patched.View(), Wrapped(address), listed) || listed != target) {
      return false;
    }
    branch.bytes = patched;
    branch.haveBytes = true;
    branch.bytesAddress = address;
    branch.bytesTarget = target;
    return true;
  }

  bool EncodeLabelUser(LabelUser& user) {
    const std::size_t i = user.line;
    Reparse(i); // parsed when read
    Instruction& in = FStatement.instruction;
    for (std::size_t k = 0; k < in.operandCount; ++k) {
      Operand& op = in.operands[k];
      if (!op.label.name.empty()) {
        const std::uint64_t address = LabelAddress(FLabels.find(op.label.name)->second);
        op.value = static_cast<std::int64_t>(static_cast<std::uint64_t>(op.value) + address);
      }
    }
    LineFailure failure;
    if (!FEncoder.Encode(in, FLines[i], Wrapped(FAddresses[i]), user.bytes, failure)) {
      return Failed(i, failure);
    }
    if (FItems[i].size != user.bytes.size) {
      FItems[i].size = static_cast<std::uint32_t>(user.bytes.size);
      Changed(i);
    }
    return true;
  }

  // ---- the result

  // Neighbouring lines whose bytes lie one after the other (in the pool, or
  // in the original) are copied in one go.
  void Write(std::vector<std::uint8_t>& out) const {
    const std::size_t start = out.size();
    out.resize(start + (FAddresses.back() - FAddresses.front()));
    std::uint8_t* to = out.data() + start;
    const std::uint8_t* run = nullptr;
    std::size_t runSize = 0;
    for (const LineItem& item : FItems) {
      std::span<const std::uint8_t> bytes;
      switch (item.kind) {
      case LineKind::Empty:
        continue;
      case LineKind::Pool:
        bytes = std::span(FPool).subspan(item.at, item.size);
        break;
      case LineKind::Original:
        bytes = FOriginal->BytesOf(item.at);
        break;
      case LineKind::Branch:
        bytes = FBranches[item.at].bytes.View();
        break;
      case LineKind::LabelUser:
        bytes = FLabelUsers[item.at].bytes.View();
        break;
      }
      if (run != nullptr && bytes.data() == run + runSize) {
        runSize += bytes.size();
        continue;
      }
      to = std::copy_n(run, runSize, to);
      run = bytes.data();
      runSize = bytes.size();
    }
    std::copy_n(run, runSize, to);
  }

  // ---- the check: every branch written reaches the target laid out

  bool CheckBranches() {
    for (const Branch& branch : FBranches) {
      const std::uint64_t address = Wrapped(FAddresses[branch.line]);
      const std::uint64_t target = TargetOf(branch);
      std::uint64_t reached = 0;
      if (!DecodeTarget(branch.bytes.View(), address, reached) || reached != target) {
        FError =
            MakeError(branch.line, 0, AssemblyErrorReason::BranchCheckFailed, AddressText(target));
        return false;
      }
    }
    return true;
  }

  // The target Capstone reads from a relative branch's bytes at `address`.
  bool DecodeTarget(std::span<const std::uint8_t> bytes, std::uint64_t address,
                    std::uint64_t& target) {
    if (!FDecoder) {
      FDecoder.emplace();
      if (OpenListingDecoder(*FDecoder, {}, ListingOptions{}) != CS_ERR_OK) {
        throw Exception("Capstone cannot decode 32-bit x86");
      }
    }
    FDecoder->SetCode(bytes.data(), bytes.size());
    std::uint64_t next = address;
    return FDecoder->GetNext(next, FInsn) && FInsn.size == bytes.size() &&
           ReadListedNumber(FInsn.op_str, target);
  }

  // ---- what the assembly tells

  void Warn(std::vector<AssemblyWarning>& warnings) const {
    warnings = FWarnings;
    for (const Branch& branch : FBranches) {
      if (!branch.numeric) {
        continue;
      }
      AssemblyWarning warning;
      warning.line = static_cast<int>(branch.line) + 1;
      warning.target = branch.written;
      warning.targetLine = static_cast<int>(branch.targetLine) + 1;
      switch (branch.bound) {
      case TargetKind::Absolute:
        if (const std::optional<std::size_t> line = LineInside(TargetOf(branch))) {
          warning.target = TargetOf(branch);
          warning.targetLine = static_cast<int>(*line) + 1;
          warnings.push_back(std::move(warning));
        }
        break;
      case TargetKind::Line:
        warning.otherLine = static_cast<int>(FOriginal->CopyOf(branch.targetLine)) + 1;
        if (branch.boundMoved) {
          warning.kind = AssemblyWarningKind::TargetMoved;
          warning.otherLine = 0;
          warnings.push_back(std::move(warning));
        } else if (warning.otherLine != 0) {
          warning.kind = AssemblyWarningKind::TargetHasCopy;
          warnings.push_back(std::move(warning));
        }
        break;
      case TargetKind::Rewritten:
        warning.kind = AssemblyWarningKind::TargetRewritten;
        warnings.push_back(std::move(warning));
        break;
      case TargetKind::Inside:
        if (branch.boundMoved) {
          warning.kind = AssemblyWarningKind::TargetMoved;
          warnings.push_back(std::move(warning));
        } else if (!HasOriginalBytes(branch.targetLine)) {
          warning.kind = AssemblyWarningKind::TargetInsideChanged;
          warnings.push_back(std::move(warning));
        }
        break;
      case TargetKind::Deleted:
      case TargetKind::InsideLost:
        break;
      }
    }
    if (FOriginal != nullptr) {
      for (std::size_t i = 0; i < FCount; ++i) {
        const std::uint32_t copy = FOriginal->CopyOf(i);
        if (copy != OriginalCode::kNone && FOriginal->KeptBy(i) == OriginalCode::kNone &&
            (FOriginal->CopyBytesVary(i) ||
             !SameBytes(i, FOriginal->BytesOf(FOriginal->KeptBy(copy))))) {
          AssemblyWarning warning;
          warning.line = static_cast<int>(i) + 1;
          warning.kind = AssemblyWarningKind::CopyAssembledAnew;
          warning.otherLine = static_cast<int>(copy) + 1;
          warnings.push_back(std::move(warning));
        }
        const std::uint32_t other = FOriginal->LostWithTextOf(i);
        // A branch's bytes depend on where it stands: only other lines tell.
        if (other != OriginalCode::kNone && FItems[i].kind != LineKind::Branch &&
            !SameBytes(i, FOriginal->BytesOf(other))) {
          AssemblyWarning warning;
          warning.line = static_cast<int>(i) + 1;
          warning.kind = AssemblyWarningKind::SameTextOtherBytes;
          warning.target = FOriginal->AddressOf(other);
          warnings.push_back(std::move(warning));
        }
      }
    }
    std::stable_sort(
        warnings.begin(), warnings.end(),
        [](const AssemblyWarning& a, const AssemblyWarning& b) { return a.line < b.line; });
  }

  // The line whose instruction `target` is inside (not at its start).
  std::optional<std::size_t> LineInside(std::uint64_t target) const {
    if (target <= FAddresses.front() || target >= FAddresses.back()) {
      return std::nullopt;
    }
    const auto after = std::upper_bound(FAddresses.begin(), FAddresses.end(), target);
    const auto line = static_cast<std::size_t>(after - FAddresses.begin()) - 1;
    if (FAddresses[line] == target) {
      return std::nullopt;
    }
    return line;
  }

  std::span<const std::uint8_t> BytesOfLine(std::size_t line) const {
    const LineItem& item = FItems[line];
    switch (item.kind) {
    case LineKind::Pool:
      return std::span(FPool).subspan(item.at, item.size);
    case LineKind::Original:
      return FOriginal->BytesOf(item.at);
    case LineKind::Branch:
      return FBranches[item.at].bytes.View();
    case LineKind::LabelUser:
      return FLabelUsers[item.at].bytes.View();
    case LineKind::Empty:
      break;
    }
    return {};
  }

  bool SameBytes(std::size_t line, std::span<const std::uint8_t> bytes) const {
    const std::span<const std::uint8_t> own = BytesOfLine(line);
    return std::equal(own.begin(), own.end(), bytes.begin(), bytes.end());
  }

  bool HasOriginalBytes(std::size_t line) const {
    const std::uint32_t kept = FOriginal->KeptBy(line);
    return kept != OriginalCode::kNone && SameBytes(line, FOriginal->BytesOf(kept));
  }

  // Numbers bound to original instructions that now stand elsewhere.
  void Rewrite(std::vector<LineRewrite>& rewrites) const {
    for (const Branch& branch : FBranches) {
      if (!branch.numeric || branch.targetLine == kNone) {
        continue;
      }
      const std::uint64_t target = TargetOf(branch);
      if (target == branch.written) {
        continue;
      }
      const std::string_view code = ComparedPart(FLines[branch.line]);
      const std::size_t start = branch.numberOffset;
      std::size_t end = start;
      while (end < code.size() && code[end] != ' ' && code[end] != '\t') {
        ++end;
      }
      rewrites.push_back({branch.line, start, end - start, ListedNumber(target)});
    }
  }

  std::span<const std::string_view> FLines;
  std::uint64_t FStart;
  const OriginalCode* FOriginal;
  std::vector<LineItem> FItems;
  std::vector<std::uint64_t> FAddresses; // of each line, and the end
  std::size_t FCount;                    // lines laid out: those before a failed one
  std::uint32_t FChangedLine = kNone;    // the first line that changed in this pass
  std::optional<AssemblyError> FReadError;
  std::optional<AssemblyError> FError;
  std::vector<std::uint8_t> FPool;
  std::vector<Branch> FBranches;
  std::vector<LabelUser> FLabelUsers;
  std::unordered_map<std::string_view, std::uint32_t, NameHash, std::equal_to<>> FLabels;
  LineEncoder FEncoder;
  EncodingCache FCache;
  Statement FStatement;
  LineFailure FFailure;
  std::optional<TCapstone> FDecoder; // checks branches; opened when first needed
  TCsInsn FInsn;
  std::vector<AssemblyWarning> FWarnings; // found while reading
};

} // namespace

std::optional<AssemblyError> LayOut(std::span<const std::string_view> lines, std::uint64_t address,
                                    const OriginalCode* original, std::vector<std::uint8_t>& out,
                                    std::vector<AssemblyWarning>& warnings,
                                    std::vector<LineRewrite>& rewrites) {
  return Layout(lines, address, original).Run(out, warnings, rewrites);
}

} // namespace bytesetasm::assembler
