// Byte set to assembly: the program's one conversion, free of any GUI.
//
//   text --ValueText--> value text --ItemSplitter/StrToInt--> bytes
//        --TCapstone (x86, 32-bit, Intel)--> one line per instruction
//
// Each line is written as listing.h says, followed by the chosen line end.
#pragma once

#include "core/listing.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace bytesetasm {

// Appends the listing of `bytes` to `listing`. Returns the result of Open:
// on anything but CS_ERR_OK nothing is appended.
cs_err AppendListing(std::span<const std::uint8_t> bytes, std::string& listing,
                     const ListingOptions& options = {});

// ReadByteSet(text), then AppendListing. Raises EConvertError for the first
// invalid item, before anything is appended.
cs_err ConvertByteSetToAssembly(std::string_view text, std::string& listing,
                                const ListingOptions& options = {});

} // namespace bytesetasm
