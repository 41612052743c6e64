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

// The first sentence of an HTML text as plain text on one line (blanks collapsed, at most
// `limit` bytes, cut at a word), with &, < and > written as entities so that it shows as typed.
std::string FirstSentence(std::string_view html, size_t limit = 200);

// Plain text made safe to show inside a page: &, < and > as entities, line breaks as blanks.
std::string PlainTextAsHtml(std::string_view text);
