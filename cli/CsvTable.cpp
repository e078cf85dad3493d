/*
 * Turns JSON records into the rows of a CSV table. A list of columns is built first, and the same
 * list has to serve the header and the rows, since only the position ties a value to its column.
 * For a row, the record is copied, with the bytes of a formula-like name added where it lacks
 * them; then each column is looked up in the copy and the value found becomes the text of its
 * cell. A column that finds nothing still takes its place as an empty cell.
 */
#include "CsvTable.h"

#include "JsonRecord.h"

#include <array>
#include <charconv>
#include <span>

namespace quaverly::cli {
namespace {

void AddColumns(CsvColumns& columns, std::string_view prefix,
                std::span<const std::string_view> keys) {
    for (const std::string_view key : keys) {
        columns.push_back(std::string(prefix) + std::string(key));
    }
}

// The value under a column's key, nothing when the record lacks it.
const JsonValue* Lookup(const JsonObject& record, std::string_view column) {
    // Goes one object deeper for each dot: with "exact.x" the first pass finds "exact" and cuts 6
    // characters, the dot included, and the second finds "x" inside it. The result points into
    // `record`, which must outlive its use.
    const JsonObject* object = &record;
    while (true) {
        const std::size_t dot = column.find('.');
        const JsonValue* value = object->find(column.substr(0, dot));
        if (dot == std::string_view::npos || value == nullptr) {
            return value;
        }
        object = value->as<JsonObject>();
        // A value that is no object has no inner keys, so this counts as a missing key.
        if (object == nullptr) {
            return nullptr;
        }
        column.remove_prefix(dot + 1);
    }
}

// The shortest text that reads back as the same double, whatever the locale.
std::string NumberText(double value) {
    // The shortest form of a double fits well within 64 characters, so the error code is not
    // looked at. to_chars writes no final NUL: the text ends at `ptr`.
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    return {text.data(), written.ptr};
}

// A spreadsheet takes a cell that starts with one of these for a formula, and runs it.
bool StartsLikeFormula(std::string_view text) {
    return !text.empty() &&
           std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// The usual defence: a leading quote makes the cell text.
std::string InertText(std::string text) {
    return StartsLikeFormula(text) ? "'" + text : text;
}

// A name whose cell is made inert gives its bytes too, as a name shown escaped does.
JsonObject WithNameBytes(const JsonObject& record) {
    const std::string* name = nullptr;
    if (const JsonValue* value = record.find("FileName")) {
        name = value->as<std::string>();
    }
    if (name == nullptr || !StartsLikeFormula(*name) || record.find("FileNameBytes") != nullptr) {
        return record;
    }
    // `name` points into `record`, not into this copy, so adding a key to the copy cannot
    // invalidate it.
    JsonObject withBytes = record;
    InsertNameBytes(withBytes, *name);
    return withBytes;
}

// A list of problems, as their codes joined by ";".
std::string Codes(const JsonArray& problems) {
    std::string codes;
    for (const JsonValue& problem : problems) {
        const JsonObject* fields = problem.as<JsonObject>();
        const JsonValue* code = fields ? fields->find("code") : nullptr;
        const std::string* text = code ? code->as<std::string>() : nullptr;
        // The separator depends on the text so far: codes "a", none and "b" give "a;;b", but a
        // first problem without a code leaves no trace.
        codes += (codes.empty() ? "" : ";") + (text ? *text : std::string());
    }
    return codes;
}

std::string FieldText(const JsonValue* value) {
    struct Field {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(std::int64_t n) const { return std::to_string(n); }
        std::string operator()(double d) const { return NumberText(d); }
        // Made inert first, quoted second, so that the added mark lands inside the quotes: =1,2
        // becomes "'=1,2". Numbers do not pass here, so -5 stays a number.
        std::string operator()(const std::string& s) const { return CsvField(InertText(s)); }
        std::string operator()(const JsonArray& a) const { return CsvField(Codes(a)); }
        std::string operator()(const JsonObject&) const { return {}; }
    };
    return value ? std::visit(Field{}, value->value()) : std::string();
}

} // namespace

CsvColumns FileTableColumns(bool exact) {
    CsvColumns columns;
    AddColumns(columns, "", kFileColumns);
    if (exact) {
        AddColumns(columns, "exact.", kExactColumns);
    }
    // The reason's columns do not depend on `exact`: either analysis can fail.
    AddColumns(columns, "reason.", kReasonColumns);
    return columns;
}

CsvColumns TotalsTableColumns(bool exact) {
    CsvColumns columns;
    AddColumns(columns, "", kTotalsColumns);
    if (exact) {
        AddColumns(columns, "exact.", kExactTotalsColumns);
    }
    return columns;
}

std::string CsvHeader(const CsvColumns& columns) {
    std::string row;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            row += ',';
        }
        row += CsvField(columns[i]);
    }
    return row + "\n";
}

std::string CsvRow(const JsonObject& fileRecord, const CsvColumns& columns) {
    const JsonObject record = WithNameBytes(fileRecord);
    std::string row;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            row += ',';
        }
        row += FieldText(Lookup(record, columns[i]));
    }
    return row + "\n";
}

// An empty text stays an empty field without quotes, while a"b becomes "a""b".
std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        return std::string(text);
    }
    std::string quoted = "\"";
    for (const char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

} // namespace quaverly::cli
