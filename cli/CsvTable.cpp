/*
 * Turns JSON records into the lines of a CSV table. A column is a key or a dotted path into nested
 * objects; the two column functions build the list, CsvHeader prints it, and CsvRow looks each
 * path up in a record. The same list must go to both, or cells and headings no longer line up.
 * Values missing from a record become empty cells, so every row keeps its full number of fields.
 */
#include "CsvTable.h"

#include "JsonRecord.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QVariant>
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

// Walks one key per pass: for "exact.a" the first pass fetches the object "exact" and drops six
// characters, the second returns the value of "a". A missing key gives Undefined, which FieldText
// shows as an empty cell.
QJsonValue Lookup(const QJsonObject& record, std::string_view column) {
    QJsonObject object = record;
    while (true) {
        const std::size_t dot = column.find('.');
        const std::string_view key = column.substr(0, dot);
        const QJsonValue value =
            object.value(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size())));
        if (dot == std::string_view::npos) {
            return value;
        }
        if (!value.isObject()) {
            return QJsonValue(QJsonValue::Undefined);
        }
        object = value.toObject();
        column.remove_prefix(dot + 1);
    }
}

// The shortest text that reads back as the same double, whatever the locale.
std::string NumberText(const QJsonValue& value) {
    // Qt hands integers over as LongLong; printing them as such keeps every digit, where a double
    // rounds beyond 2^53.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong) {
        return std::to_string(variant.toLongLong());
    }
    // The shortest form of a double takes at most 24 characters, so the conversion cannot run out
    // of room and its error code is not looked at.
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value.toDouble());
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
QJsonObject WithNameBytes(const QJsonObject& record) {
    // A record without a FileName gives an empty name here and passes through unchanged.
    const std::string name = record.value(QStringLiteral("FileName")).toString().toStdString();
    if (!StartsLikeFormula(name) || record.contains(QStringLiteral("FileNameBytes"))) {
        return record;
    }
    QJsonObject withBytes = record;
    InsertNameBytes(withBytes, name);
    return withBytes;
}

// A list of problems, as their codes joined by ";".
std::string Codes(const QJsonArray& problems) {
    // Two problems with codes a and b give "a;b"; an empty list gives an empty cell.
    std::string codes;
    for (const QJsonValue& problem : problems) {
        codes += (codes.empty() ? "" : ";") +
                 problem.toObject().value(QStringLiteral("code")).toString().toStdString();
    }
    return codes;
}

// Numbers skip InertText, so a negative one keeps its minus sign and stays a number. Null,
// Undefined and nested objects fall to the default, an empty cell.
std::string FieldText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Double:
        return NumberText(value);
    case QJsonValue::String:
        // The order matters: "=a,b" first becomes "'=a,b" and is then wrapped in double quotes.
        // Quoted first, it would start with a double quote and the formula test would miss it.
        return CsvField(InertText(value.toString().toStdString()));
    case QJsonValue::Array:
        return CsvField(Codes(value.toArray()));
    default:
        return {};
    }
}

} // namespace

CsvColumns FileTableColumns(bool exact) {
    CsvColumns columns;
    AddColumns(columns, "", kFileColumns);
    if (exact) {
        AddColumns(columns, "exact.", kExactColumns);
    }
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

std::string CsvRow(const QJsonObject& fileRecord, const CsvColumns& columns) {
    const QJsonObject record = WithNameBytes(fileRecord);
    std::string row;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) {
            row += ',';
        }
        row += FieldText(Lookup(record, columns[i]));
    }
    return row + "\n";
}

// Quotes only when a comma, a double quote or a line end requires it, and doubles inner quotes:
// a"b becomes "a""b". Formula-like text is left as it is, so callers must apply InertText first.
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
