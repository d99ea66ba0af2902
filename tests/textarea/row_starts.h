// Where each row of a wrap index starts, as a list the tests compare.
#pragma once

#include "textarea/wrap_index.h"

#include <cstddef>
#include <vector>

namespace bytesetasm::textarea {

inline std::vector<std::size_t> RowStarts(const WrapIndex& rows) {
  std::vector<std::size_t> starts;
  for (std::size_t row = 0; row < rows.RowCount(); ++row) {
    starts.push_back(rows.RowStart(row));
  }
  return starts;
}

} // namespace bytesetasm::textarea
