/*
 * Orders item IDs by the items' names, using an ICU collator for the store's language. Each name
 * is turned once into a binary sort key. Key and ID pairs are then sorted together, so items with
 * equal keys fall back to ID order. When no collator opens, the raw UTF-8 bytes of the name serve
 * as its key.
 */
#include "NameOrder.h"

#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <algorithm>
#include <memory>

#include "MXCatalog.h"

namespace {

// Lets the unique_ptr below close the ICU collator whenever the function returns.
struct CollatorClose {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};

}  // namespace

std::vector<std::string> ItemsInNameOrder(const MXCatalog& catalog,
                                          std::vector<std::string> itemIds,
                                          std::string_view language) {
    // An empty language uses "en". A tag such as "pt-BR" becomes "pt_BR", the underscore form of
    // an ICU locale.
    std::string tag(language.empty() ? "en" : language);
    std::replace(tag.begin(), tag.end(), '-', '_');
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCollator, CollatorClose> collator(ucol_open(tag.c_str(), &status));
    // On failure the collator is dropped, and every key below falls back to the name itself.
    if (U_FAILURE(status)) collator.reset();
    // One sort key per item, made once: comparing keys is a byte comparison.
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(itemIds.size());
    for (std::string& id : itemIds) {
        const std::string& name = catalog.Items.at(id).Name;
        std::string key;
        if (collator) {
            UCharIterator source;
            uiter_setUTF8(&source, name.data(), static_cast<int32_t>(name.size()));
            // `state` carries ucol_nextSortKeyPart's position from one call to the next while the
            // key is built in 256-byte parts.
            uint32_t state[2] = {0, 0};
            char part[256];
            for (;;) {
                UErrorCode partStatus = U_ZERO_ERROR;
                const int32_t length = ucol_nextSortKeyPart(collator.get(), &source, state,
                                                            reinterpret_cast<uint8_t*>(part),
                                                            sizeof part, &partStatus);
                if (U_FAILURE(partStatus) || length <= 0) break;
                key.append(part, static_cast<size_t>(length));
                // A part shorter than the buffer is the last one. For example, a 300-byte key
                // arrives as a 256-byte part and then a 44-byte part.
                if (length < static_cast<int32_t>(sizeof part)) break;
            }
        }
        // An empty key (no collator, a failed first part, or an empty name) uses the name's bytes.
        if (key.empty()) key = name;
        keyed.emplace_back(std::move(key), std::move(id));
    }
    // Pairs compare by key first and then by ID, which breaks ties between equal names.
    std::sort(keyed.begin(), keyed.end());
    std::vector<std::string> ordered;
    ordered.reserve(keyed.size());
    for (auto& entry : keyed) ordered.push_back(std::move(entry.second));
    return ordered;
}
