// What the window's two buttons do, free of any window toolkit: text in, the
// areas' new texts and at most one box out. The Qt window and the Win32
// window both call these and keep only controls, layout, boxes and events.
//
//   字节集转汇编: upper text --ConvertByteSetToAssembly--> lower text
//                 (cleared first; an invalid item: error box; Open fails:
//                 "转换出错!")
//   汇编转字节集: lower text --Assemble--> "{ 85, 139, 236 }" CR LF --> upper
//                 (the upper area's bytes, when they read and belong to the
//                 listing or the lower text was listed from them
//                 (TFormCommandState), are the original it came from, and
//                 the numeric branch targets that moved are rewritten in the
//                 lower area; bytes that do not belong are not used, and the
//                 box says so; an error changes neither area and shows the
//                 error box; warnings follow in a warning box); a debugger's
//                 listing (debugger_assembly.h) gives its own bytes and
//                 address, and the upper area is no original then
//   粘贴十六进制: clipboard text --ReadHexBytes--> "{ 85, 139, 236 }", put in
//                 at the upper area's caret (an item that is no hex: error
//                 box naming it)
//   复制为十六进制, 复制为 置入代码: the bytes 汇编转字节集 last wrote
//                 --FormatBytes--> clipboard
//
// Texts are UTF-8 with CR LF line breaks, as the editors hold them; a byte
// order mark at the start of the text read is dropped (WithoutByteOrderMark).
#pragma once

#include "core/byte_formats.h"
#include "core/conversion.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace bytesetasm {

enum class TFormBoxKind {
  Error,   // the application's error box: error icon, one OK button
  Message, // the plain message box: no icon, one OK button
  Warning, // a warning box: warning icon, one OK button
};

struct TFormBox {
  TFormBoxKind kind = TFormBoxKind::Message;
  std::string text; // shown as it stands
};

enum class TFormArea { Upper, Lower };

// A stretch of an area's text to select, in bytes of the UTF-8 text that the
// area holds after the update (the text the command was given, when the
// update leaves the area alone): the caret ends up at `caret` and the other
// end of the selection at `anchor`, scrolled into view.
struct TFormSelection {
  TFormArea area = TFormArea::Lower;
  std::size_t anchor = 0;
  std::size_t caret = 0;
};

// A button's outcome: each area's new text when the area changes, then the
// selection to make, then the box to show, after the areas have changed.
struct TFormUpdate {
  std::optional<std::string> upperText;
  std::optional<std::string> lowerText;
  std::optional<TFormSelection> selection;
  std::optional<TFormBox> box;
  // The bytes whose literal upperText is, when a click wrote one: what the
  // lower area's copy items copy.
  std::optional<std::vector<std::uint8_t>> bytes;
};

// What a paste puts in at the caret, or the box that says why nothing.
struct TFormInsert {
  std::optional<std::string> text;
  std::optional<TFormBox> box;
};

// 字节集转汇编: the listing of the upper area's byte-set literal.
TFormUpdate ByteSetToAssemblyCommand(std::string_view upperText, const ListingOptions& options);

// 汇编转字节集: the byte-set literal of the lower area's assembly. When
// `listedFromUpper`, the lower text is known to have been listed from the
// upper area's literal, which is then its original however much of it was
// edited; otherwise the upper area's bytes are its original only when they
// belong to it.
TFormUpdate AssemblyToByteSetCommand(std::string_view upperText, std::string_view lowerText,
                                     const ListingOptions& options, bool listedFromUpper = false);

// 粘贴十六进制: the byte-set literal of the hex bytes in `clipboardText`.
TFormInsert PasteHexCommand(std::string_view clipboardText);

// 复制为十六进制 and 复制为 置入代码: the clipboard's text for `bytes`.
std::string CopyBytesCommand(std::span<const std::uint8_t> bytes, ByteFormat format);

// What the buttons remember between clicks, for one form: the upper area's
// text when the lower area's text was last listed from it. 字节集转汇编
// lists the lower text from the upper literal; 汇编转字节集 writes the
// literal of the lower text into the upper area (and rewrites the lower
// text's moved targets), so that the lower text is again the listing of the
// upper one. While the upper area still holds exactly that text, the next
// 汇编转字节集 takes it as the original, however the lower text was edited;
// once the upper text changed in any other way (typed, pasted), the window
// does not know, and the bytes are an original only when they belong.
class TFormCommandState {
public:
  TFormUpdate ByteSetToAssembly(std::string_view upperText, const ListingOptions& options);
  TFormUpdate AssemblyToByteSet(std::string_view upperText, std::string_view lowerText,
                                const ListingOptions& options);

private:
  // The upper text the lower area was listed from, or the literal the last
  // 汇编转字节集 wrote: while the upper area still holds it, it is the
  // original of the lower text however that was edited.
  std::optional<std::string> FListedFrom;
  // The hashes of the lines of that listing: a lower text with none of them
  // was not edited from it but put there whole (pasted over it), and is
  // checked as any other.
  std::unordered_set<std::size_t> FListedLines;
};

} // namespace bytesetasm
