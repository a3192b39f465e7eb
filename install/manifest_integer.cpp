#include "install/manifest_integer.h"

#include <cmath>

namespace zentutv {

int64_t ManifestInteger(const nlohmann::json& value, int64_t min, int64_t max) {
  if (value.is_number_integer()) {
    // Unsigned values past INT64_MAX are out of every range we use.
    if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(max)) return 0;
    const int64_t integer = value.get<int64_t>();
    return integer >= min && integer <= max ? integer : 0;
  }
  if (!value.is_number_float()) return 0;
  const double number = value.get<double>();
  // The range is checked on the double first: converting 1e300 or NaN to an integer is
  // undefined.
  if (!(number >= static_cast<double>(min) && number <= static_cast<double>(max))) return 0;
  if (std::trunc(number) != number) return 0;
  return static_cast<int64_t>(number);
}

}  // namespace zentutv
