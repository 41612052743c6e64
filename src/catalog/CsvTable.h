#pragma once

#include <string>
#include <string_view>
#include <vector>

// A problem found in a spreadsheet file, shown as "ROW:COLUMN: message". Rows count as a
// spreadsheet shows them: the header is row 1, whatever line breaks the fields hold. The column
// is the header's name for it, or its number when the header has none.
struct CsvProblem {
    int row = 0;
    std::string column;
    std::string message;
    std::string Text() const { return std::to_string(row) + ":" + column + ": " + message; }
};

// One record below the header.
struct CsvRow {
    int row = 0;
    std::vector<std::string> fields;
};

// A whole CSV file: the header's names and the records after it.
struct CsvTable {
    char separator = ',';
    std::vector<std::string> header;
    std::vector<CsvRow> rows;

    // The column's name for problems: the header's text, or its number (from 1).
    std::string ColumnName(size_t index) const;
};

// Reads CSV text as RFC 4180 has it (quoted fields, doubled quotes, line breaks inside quotes;
// CR LF or LF between records). A UTF-8 byte-order mark is dropped. The separator is ';' when
// the header line holds more of them than commas (spreadsheets in many European locales), else
// ','. Records whose fields are all empty are skipped. Fails with the first problem: malformed
// quoting, or a field that is not UTF-8 text.
bool ReadCsv(std::string_view bytes, CsvTable& table, CsvProblem& problem);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(std::string_view text);

// A decimal number as a spreadsheet cell holds it (empty: 0). The decimal mark is a point; in
// ';'-separated files, where spreadsheets write a decimal comma, a comma too. False with the
// problem's message when the cell holds no number.
bool ReadDecimal(std::string_view cell, char separator, float& value, std::string& message);
// A decimal number written with a point ("8.50") as a cell of a file with `separator` holds it:
// ';'-separated files, for spreadsheets set to a European locale, take a decimal comma ("8,50").
std::string DecimalCell(std::string number, char separator);

// Spreadsheets run a cell that begins with =, +, -, @, TAB or CR as a formula. A text cell so
// beginning (after any quotes ') is written with a ' before it, which they take as "this is
// text"; UnguardedCell takes that one ' off again and leaves any other cell as it is.
std::string GuardedCell(std::string_view text);
std::string_view UnguardedCell(std::string_view cell);

// Appends one field to a CSV line: quoted when it holds the separator, a quote, a line break or
// blanks at either end, as spreadsheets read it back unchanged.
void AppendCsvField(std::string& line, std::string_view field, char separator);
