#pragma once

#include <string>
#include <string_view>

// Descriptions brought in from another shop are HTML written by anyone. They are parsed as a
// browser parses them and kept to what a product page can show without running anything:
// paragraphs, line breaks, lists, emphasis, headings h2 to h4, plain spans, tables, and links to
// http, https or mailto addresses. Scripts, styles and meta elements go with their content;
// other elements give way to their content; every attribute but a link's address and a table
// cell's spans is dropped.
std::string SafeHtml(std::string_view html);

// HTML as plain text on one line: tags removed, entities decoded, blanks collapsed.
std::string PlainText(std::string_view html);

// The first sentence of an HTML text as PlainText, at most `limit` bytes, cut at a word.
std::string FirstSentence(std::string_view html, size_t limit = 200);

// The parser's work grows faster than the text it reads: each formatting element left open is
// opened again in every later paragraph. What it is given is bounded first.
inline constexpr size_t kMaxHtmlBytes = 256 * 1024;
inline constexpr size_t kMaxHtmlStartTags = 20000;
// Why a text is too large to be parsed (counting the formatting elements a browser opens again
// as start tags too); empty when it may be. SafeHtml, PlainText and FirstSentence give an empty
// text for one that may not.
std::string HtmlTooLarge(std::string_view html);
