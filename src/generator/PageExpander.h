#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ScriptVariables.h"

class DataFolderIndex;
class MXCatalog;
class PageScripts;
struct GenerationState;

// Turns one template file into one page of the store: copies it line by line, replaces the
// tags ("!!storename!!", ...) with the catalog's values, inserts order forms, and runs each
// KALO block where it stands, its output taking the place of the HTML comment holding it.
class PageExpander {
public:
    // The catalog's picture addresses must be prepared before; the store-wide tag values are
    // taken once here.
    PageExpander(const MXCatalog& catalog, GenerationState& state, const DataFolderIndex& data,
                 PageScripts& scripts);

    // Writes outputPath from templatePath with the given current item and category (each may
    // be empty). Writes nothing when the template cannot be read. False, with the reason in
    // `error`, when the template file is a link, when the page cannot be written, or when it
    // grows beyond the run's page size limit or takes the pages past the run's output limit.
    // `position` places a category's page among its pages.
    bool expandPage(const std::string& templatePath, const std::string& outputPath,
                    const std::string& itemId, const std::string& categoryId, std::string& error,
                    const PagePosition& position = {});

    // True once a script of the run has failed.
    bool scriptFailed() const;

    // Every tag a page may hold ("!!storename!!", ...).
    std::vector<std::string> tagNames() const;

private:
    // A template file cut into the pieces a page is made of: its lines (a longer one in pieces),
    // each script block replaced by a marker and kept beside the piece that held it.
    struct ParsedTemplate {
        struct Piece {
            std::string line;
            bool beginsScript = false;
            std::string script;
            int scriptLine = 0;  // the template's line where the block began
        };
        std::vector<Piece> pieces;
    };
    // The template file as pieces, read at its first page; null when it cannot be read, and
    // with `error` set when it is a link.
    std::shared_ptr<const ParsedTemplate> parsedTemplate(const std::string& templatePath,
                                                         std::string& error);
    // Fills in the values of the tags that depend on the page.
    void setPageTags(const std::string& itemId, const std::string& categoryId);
    void replaceTags(std::string& line) const;
    // `item 3 "Tea"` or `category 10 "Mugs"` for an error report; empty for a main page.
    std::string recordBeingMade(const std::string& itemId, const std::string& categoryId) const;

    const MXCatalog& catalog_;
    GenerationState& state_;
    PageScripts& scripts_;
    std::vector<std::pair<std::string, std::string>> tags_;
    size_t firstPageTag_ = 0;  // tags from here to the order forms depend on the page
    std::map<std::string, std::shared_ptr<const ParsedTemplate>> parsed_;  // by template path
};
