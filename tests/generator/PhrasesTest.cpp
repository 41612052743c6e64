/*
 * Checks that readPhrases, given a template package folder and a language code, reports whether
 * the language is known and maps English phrase names to translated text. Every case runs against
 * both packages, so both must carry the same language files.
 */
#include <gtest/gtest.h>

#include "SourcePath.h"
#include "generator/Phrases.h"

TEST(Phrases, EachLanguageReadsItsOwnFileOrStaysEnglish) {
    struct Case {
        const char* name;
        const char* language;
        bool known;
        const char* addToCart;  // empty: no phrase, the English text stays
    };
    const Case cases[] = {
        {"German", "de", true, "In den Warenkorb"},
        {"a region falls back to its language", "de-AT", true, "In den Warenkorb"},
        {"upper case", "FR", true, "Ajouter au panier"},
        {"Spanish", "es", true,
         "A\xC3\xB1"
         "adir al carrito"},
        {"Dutch", "nl", true, "In winkelwagen"},
        {"English keeps its names", "en", true, "Add to cart"},
        {"British English", "en-GB", true, "Add to cart"},
        {"no file for the language", "xx", false, ""},
        {"no way out of the package", "../de", false, ""},
    };
    for (const char* package : {"Templates/Modern", "Templates/Classic"}) {
        for (const Case& c : cases) {
            const PhraseTable table = readPhrases(SourcePath(package), c.language);
            EXPECT_EQ(table.languageKnown, c.known) << package << ": " << c.name;
            const auto found = table.phrases.find("Add to cart");
            // A missing phrase compares as the empty string, so an unknown language must give no
            // "Add to cart" entry at all.
            EXPECT_EQ(found == table.phrases.end() ? "" : found->second, c.addToCart)
                << package << ": " << c.name;
        }
    }
    // The English names the shopper knows stay exactly so.
    const PhraseTable english = readPhrases(SourcePath("Templates/Modern"), "en");
    // at() throws when a name is absent, so the English table must map each of these names to
    // itself.
    for (const char* name : {"Add to cart", "Cart", "Check out"})
        EXPECT_EQ(english.phrases.at(name), name);
}
