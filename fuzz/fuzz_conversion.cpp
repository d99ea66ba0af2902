// Random text through the byte-set reading and the conversion: it must give
// the bytes of the items as the splitter and the integer reader see them, or
// fail with the conversion error naming the first invalid item; it must never
// crash, leak or read out of bounds.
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
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string_view valueText = bytesetasm::ValueText(text);
  if (!valueText.empty() && (valueText.data() < text.data() ||
                             valueText.data() + valueText.size() > text.data() + text.size())) {
    std::abort();
  }

  // The conversion fails exactly when some item is not an integer, and then
  // names the first such item.
  std::vector<std::uint8_t> expected;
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
    const auto value = bytesetasm::TryStrToInt(item);
    if (value) {
      expected.push_back(static_cast<std::uint8_t>(*value & 0xFF));
    }
    if (!anyInvalid && !value) {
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
    if (bytes.size() != items || bytes != expected) {
      std::abort();
    }
  } catch (const bytesetasm::EConvertError& e) {
    if (!anyInvalid || firstInvalid != e.Message() || !listing.empty()) {
      std::abort();
    }
  }
  return 0;
}
