/*
 * Opens the Capstone decoder at construction and throws on failure, so a constructed object holds
 * an open decoder.
 */
#include "asm/internal/listing_decoder.h"

#include "core/listing.h"
#include "rtl/exception.h"

namespace bytesetasm::assembler {

ListingDecoder::ListingDecoder() {
  if (OpenListingDecoder(FDecoder, {}, ListingOptions{}) != CS_ERR_OK) {
    throw Exception("Capstone cannot decode 32-bit x86");
  }
}

} // namespace bytesetasm::assembler
