// What the window's two buttons do, free of any window toolkit: text in, the
// areas' new texts and at most one box out. The Qt window and the Win32
// window both call these and keep only controls, layout, boxes and events.
//
//   字节集转汇编: upper text --ConvertByteSetToAssembly--> lower text
//                 (cleared first; an invalid item: error box; Open fails:
//                 "转换出错!")
//   汇编转字节集: lower text --Assemble--> "{ 85, 139, 236 }" CR LF --> upper
//                 (the upper area's bytes, when they read and belong to the
//                 listing, are the original it came from, and the numeric
//                 branch targets that moved are rewritten in the lower area;
//                 bytes that do not belong are not used, and the box says
//                 so; an error changes neither area and shows the error box;
//                 warnings follow in a warning box); a debugger's listing
//                 (debugger_assembly.h) gives its own bytes and address,
//                 and the upper area is no original then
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

// 汇编转字节集: the byte-set literal of the lower area's assembly.
TFormUpdate AssemblyToByteSetCommand(std::string_view upperText, std::string_view lowerText,
                                     const ListingOptions& options);

// 粘贴十六进制: the byte-set literal of the hex bytes in `clipboardText`.
TFormInsert PasteHexCommand(std::string_view clipboardText);

// 复制为十六进制 and 复制为 置入代码: the clipboard's text for `bytes`.
std::string CopyBytesCommand(std::span<const std::uint8_t> bytes, ByteFormat format);

} // namespace bytesetasm
