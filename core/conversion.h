// Byte set to assembly: the program's one conversion, free of any GUI.
//
//   text --ValueText--> value text --ItemSplitter/StrToInt--> bytes
//        --TCapstone (x86, 32-bit, Intel)--> one line per instruction
//
// Each line is written as listing.h says, followed by the chosen line end.
#pragma once

#include "core/listing.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace bytesetasm {

// Appends the listing of `bytes` to `listing`. Returns the result of Open:
// on anything but CS_ERR_OK nothing is appended.
cs_err AppendListing(std::span<const std::uint8_t> bytes, std::string& listing,
                     const ListingOptions& options = {});

// Receives a listing piece by piece; returning false stops the listing.
using ListingWriter = std::function<bool(std::string_view piece)>;

// The listing of `bytes`, as AppendListing makes it, handed to `write` in
// pieces of whole lines of about kListingPiece bytes, so a long listing never
// sits in memory whole. Returns the result of Open; nothing is written unless
// it is CS_ERR_OK.
inline constexpr std::size_t kListingPiece = 64 * 1024;
cs_err WriteListing(std::span<const std::uint8_t> bytes, const ListingWriter& write,
                    const ListingOptions& options = {});

// ReadByteSet(text), then AppendListing. Raises EConvertError for the first
// invalid item, before anything is appended.
cs_err ConvertByteSetToAssembly(std::string_view text, std::string& listing,
                                const ListingOptions& options = {});

} // namespace bytesetasm
