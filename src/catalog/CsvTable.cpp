/*
 * Reads and writes spreadsheet CSV. ReadCsv drops a byte-order mark, guesses the separator from
 * the header line and hands the bytes to libcsv, whose field and record callbacks feed a Collector
 * that fills the CsvTable and keeps the first problem. Each field is checked as UTF-8 as it
 * arrives. The writing side quotes fields where needed, guards formula-like text with a leading ',
 * and both sides use the separator's decimal mark.
 */
#include "CsvTable.h"

#include <csv.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "CatalogRules.h"

std::string CsvTable::ColumnName(size_t index) const {
    // The index is 0-based and the fallback number 1-based, so an unnamed third column is "3".
    if (index < header.size() && !header[index].empty()) return header[index];
    return std::to_string(index + 1);
}

bool IsUtf8(std::string_view text) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    for (size_t at = 0; at < text.size();) {
        const unsigned char lead = byte(at);
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int extra;
        // The lead byte narrows this range below to refuse overlong forms, surrogates and code
        // points above U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
        // 0xC0 and 0xC1 could only begin overlong two-byte forms, so the two-byte leads start at
        // 0xC2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            if (lead == 0xE0) low = 0xA0;   // overlong
            if (lead == 0xED) high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        } else {
            return false;
        }
        // at + extra is the index of the sequence's last byte, which must lie inside the text.
        if (at + extra >= text.size()) return false;
        if (byte(at + 1) < low || byte(at + 1) > high) return false;
        for (int i = 2; i <= extra; ++i)
            if ((byte(at + i) & 0xC0) != 0x80) return false;
        at += extra + 1;
    }
    return true;
}

namespace {

// More semicolons than commas in the header line, outside quotes, make ';' the separator.
char DetectSeparator(std::string_view text) {
    size_t commas = 0, semicolons = 0;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        if (c == ',') ++commas;
        if (c == ';') ++semicolons;
    }
    return semicolons > commas ? ';' : ',';
}

// What libcsv's callbacks build: the records so far and the first problem.
struct Collector {
    CsvTable& table;
    std::vector<std::string> fields;
    int row = 0;  // records finished
    bool failed = false;
    CsvProblem problem;

    void Fail(const std::string& message) {
        if (failed) return;
        failed = true;
        // The problem lies in the record being read, one past those finished. In the header (row
        // 0) the column can only be a number: the field about to be added, plus one.
        problem.row = row + 1;
        problem.column =
            row == 0 ? std::to_string(fields.size() + 1) : table.ColumnName(fields.size());
        problem.message = message;
    }
    void Field(const char* data, size_t size) {
        std::string_view text(data ? data : "", data ? size : 0);
        // A failing field is still stored so later column positions stay right; only the first
        // failure is recorded.
        if (!IsUtf8(text)) Fail("the text is not UTF-8; save the file as UTF-8 CSV");
        fields.emplace_back(text);
    }
    void EndRecord() {
        ++row;
        // The first record always becomes the header, even when its fields are empty.
        if (row == 1) {
            table.header = std::move(fields);
        } else if (std::any_of(fields.begin(), fields.end(),
                               [](const std::string& f) { return !f.empty(); })) {
            // row is stored after the increment, so the first data record is row 2 and skipped
            // blank records still count toward later row numbers.
            table.rows.push_back({row, std::move(fields)});
        }
        fields.clear();
    }
};

void OnField(void* data, size_t size, void* collector) {
    static_cast<Collector*>(collector)->Field(static_cast<const char*>(data), size);
}

void OnRecord(int, void* collector) {
    static_cast<Collector*>(collector)->EndRecord();
}

}  // namespace

bool ReadCsv(std::string_view bytes, CsvTable& table, CsvProblem& problem) {
    // The mark goes before separator detection and parsing, so it never lands in the first field.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    table = CsvTable{};
    table.separator = DetectSeparator(bytes);
    Collector collector{table};

    csv_parser parser;
    if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0) {
        problem = {1, "1", "out of memory"};
        return false;
    }
    csv_set_delim(&parser, static_cast<unsigned char>(table.separator));
    const size_t done =
        csv_parse(&parser, bytes.data(), bytes.size(), OnField, OnRecord, &collector);
    // csv_fini emits a last record that has no final line break; with CSV_STRICT_FINI it fails on
    // an unclosed quote.
    bool ok = done == bytes.size() && csv_fini(&parser, OnField, OnRecord, &collector) == 0;
    // A UTF-8 failure recorded earlier wins, since Fail keeps only the first problem.
    if (!ok)
        collector.Fail(csv_error(&parser) == CSV_EPARSE
                           ? "the quotes do not pair up (a field with a quote, separator or line "
                             "break must be quoted, and its quotes doubled)"
                           : csv_strerror(csv_error(&parser)));
    csv_free(&parser);
    if (collector.failed) {
        problem = collector.problem;
        return false;
    }
    return true;
}

namespace {

// A formula's first character, after any number of quotes: a guarded cell stays guarded.
bool FormulaStart(std::string_view text) {
    // Skips leading apostrophes, so "'=1" still counts and is guarded again as "''=1"; a cell of
    // only apostrophes does not.
    const size_t at = text.find_first_not_of('\'');
    return at != std::string_view::npos &&
           std::string_view("=+-@\t\r").find(text[at]) != std::string_view::npos;
}

}  // namespace

std::string GuardedCell(std::string_view text) {
    return FormulaStart(text) ? "'" + std::string(text) : std::string(text);
}

std::string_view UnguardedCell(std::string_view cell) {
    // Takes off one apostrophe only where a formula start follows, so "'hello", which was never
    // guarded, comes back unchanged.
    return !cell.empty() && cell.front() == '\'' && FormulaStart(cell) ? cell.substr(1) : cell;
}

void AppendCsvField(std::string& line, std::string_view field, char separator) {
    const bool quote =
        field.find_first_of(std::string{separator, '"', '\r', '\n'}) != std::string_view::npos ||
        (!field.empty() && (field.front() == ' ' || field.front() == '\t' || field.back() == ' ' ||
                            field.back() == '\t'));
    if (!quote) {
        line += field;
        return;
    }
    line += '"';
    for (char c : field) {
        // Quotes inside a quoted field are doubled: ab"c is written as "ab""c".
        if (c == '"') line += '"';
        line += c;
    }
    line += '"';
}

bool ReadDecimal(std::string_view cell, char separator, float& value, std::string& message) {
    std::string text(TrimBlanks(cell));
    if (text.empty()) {
        value = 0;
        return true;
    }
    // A decimal comma is accepted only in ';' files and only when no point is present: "8,50"
    // becomes 8.50, while "1.234,5" keeps its comma and fails.
    if (separator == ';' && text.find('.') == std::string::npos)
        std::replace(text.begin(), text.end(), ',', '.');
    const char* end = text.data() + text.size();
    // from_chars takes no leading '+', so one is skipped; chars_format::fixed refuses exponents
    // such as "1e5".
    const char* start = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [stop, error] = std::from_chars(start, end, value, std::chars_format::fixed);
    // The whole text must be consumed, so "12abc" fails, as do values too large for a float.
    if (error == std::errc() && stop == end && std::isfinite(value)) return true;
    message = "\"" + std::string(cell) + "\" is not a number";
    if (separator == ',' && cell.find(',') != std::string_view::npos)
        message += " (in a comma-separated file the decimal mark is a point)";
    return false;
}

std::string DecimalCell(std::string number, char separator) {
    // E.g. "8.50" becomes "8,50" for ';' files; ',' files keep the point.
    if (separator == ';') std::replace(number.begin(), number.end(), '.', ',');
    return number;
}
