#pragma once

#include <map>
#include <string>

// The fixed texts of a template package in the store's language: phrases/LANG.txt in the
// package, one "English=translation" a line ('#' starts a comment). "de-AT" reads de-at.txt when
// the package has one, else de.txt.
struct PhraseTable {
    std::map<std::string, std::string> phrases;  // English -> the store's language
    // False when the package has no file for the language: its pages stay in English.
    bool languageKnown = false;
};

PhraseTable readPhrases(const std::string& packageFolder, const std::string& language);

// What the generation says when a store's language has no phrases in its package.
std::string unknownLanguageNotice(const std::string& language);
