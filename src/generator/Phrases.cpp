/*
 * Loads a template package's fixed texts for a store language. readPhrases lowers the tag, refuses
 * any tag with other characters, then tries the full tag and its part before the first hyphen in
 * turn. The first readable file is parsed into English-to-translation pairs. Without one, only
 * English counts as known.
 */
#include "Phrases.h"

#include <string_view>

#include "catalog/FileHelpers.h"

namespace {

// Lowers ASCII letters only; other bytes, such as UTF-8 sequences, are kept as they are.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Only letters, digits and hyphens reach a file name.
bool plainTag(const std::string& tag) {
    if (tag.empty() || tag.size() > 35) return false;
    for (char c : tag)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

void readLines(const std::string& text, std::map<std::string, std::string>& phrases) {
    // A leading UTF-8 byte order mark is skipped so it does not join the first key.
    size_t at = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        const size_t equals = line.find('=');
        // Lines without "=" or with an empty key are skipped; the value keeps any later "=" and
        // may be empty, and a repeated key keeps its last value.
        if (equals == std::string_view::npos || equals == 0) continue;
        phrases[std::string(line.substr(0, equals))] = std::string(line.substr(equals + 1));
    }
}

}  // namespace

PhraseTable readPhrases(const std::string& packageFolder, const std::string& language) {
    PhraseTable table;
    const std::string tag = lowered(language.empty() ? "en" : language);
    if (!plainTag(tag)) return table;
    // "de-at" tries "de-at" then "de"; a tag without a hyphen makes both candidates the same file.
    std::string candidates[2] = {tag, tag.substr(0, tag.find('-'))};
    for (const std::string& name : candidates) {
        const std::string path = packageFolder + "/phrases/" + name + ".txt";
        if (!IsPlainFile(path)) continue;
        std::string text;
        if (!ReadWholeFile(path, text)) continue;
        readLines(text, table.phrases);
        table.languageKnown = true;
        return table;
    }
    // English needs no file: the phrases are their own English.
    table.languageKnown = candidates[1] == "en";
    return table;
}

std::string unknownLanguageNotice(const std::string& language) {
    return "Vivivud Generation: Warning: no texts for language \"" + language +
           "\" in the template; the store's texts stay in English.";
}
