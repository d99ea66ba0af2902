// Random text through the byte-set reading and the conversion: it must either
// list, or fail with the conversion error whose message quotes an item of the
// text; it must never crash, leak or read out of bounds.
#include "core/byte_set_reader.h"
#include "core/conversion.h"
#include "core/value_text.h"
#include "rtl/exception.h"
#include "rtl/item_splitter.h"
#include "rtl/str_to_int.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view valueText = bytesetasm::ValueText(text);
  if (!valueText.empty() && (valueText.data() < text.data() ||
                             valueText.data() + valueText.size() > text.data() + text.size())) {
    std::abort();
  }

  // The conversion fails exactly when some item is not an integer, and then
  // names the first such item.
  std::string firstInvalid;
  bool anyInvalid = false;
  std::size_t items = 0;
  auto splitter = bytesetasm::ByteSetItemSplitter(valueText);
  std::string_view item;
  while (splitter.Next(item)) {
    if (item.empty()) {
      std::abort();
    }
    ++items;
    if (!anyInvalid && !bytesetasm::TryStrToInt(item)) {
      anyInvalid = true;
      firstInvalid = bytesetasm::InvalidIntegerMessage(item);
    }
  }

  std::string listing;
  try {
    const cs_err result = bytesetasm::ConvertByteSetToAssembly(text, listing);
    if (anyInvalid || result != CS_ERR_OK) {
      std::abort();
    }
    const auto bytes = bytesetasm::ReadByteSet(text);
    if (bytes.size() != items) {
      std::abort();
    }
  } catch (const bytesetasm::EConvertError& e) {
    if (!anyInvalid || firstInvalid != e.Message() || !listing.empty()) {
      std::abort();
    }
  }
  return 0;
}
