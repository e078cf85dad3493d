#pragma once

#include "JsonValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace quaverly::cli {

// The columns of a CSV table: each names a key of the records, a nested key as "outer.inner".
using CsvColumns = std::vector<std::string>;

// The columns of the file table, the exact ones and the reason's with their prefixes.
[[nodiscard]] CsvColumns FileTableColumns(bool exact);
[[nodiscard]] CsvColumns TotalsTableColumns(bool exact);

// A row of RFC 4180 fields, ended by a line end: the header row, or a record's values in the
// columns' order. A key the record lacks gives an empty field; numbers are written the same in
// every locale, booleans as true and false. A text that a spreadsheet would take for a formula
// (it starts with =, +, -, @, a tab or a carriage return) gets a leading ', and a name made so
// gives its bytes under FileNameBytes.
[[nodiscard]] std::string CsvHeader(const CsvColumns& columns);
[[nodiscard]] std::string CsvRow(const JsonObject& record, const CsvColumns& columns);

// A field quoted when it holds a comma, a quote or a line end, its quotes doubled.
[[nodiscard]] std::string CsvField(std::string_view text);

} // namespace quaverly::cli
