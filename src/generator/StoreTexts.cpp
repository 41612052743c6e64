/*
 * Builds the store's web address and published address, treating a URL of seven characters or
 * fewer as unset.
 */
#include "StoreTexts.h"

#include "catalog/MXCatalog.h"

std::string storeWebAddress(const MXCatalog& catalog) {
    return catalog.URL.size() > 7 ? catalog.URL : std::string(StoreTextDefaults::VendorWebAddress);
}

std::string publishedStoreAddress(const MXCatalog& catalog) {
    if (catalog.URL.size() <= 7) return "";
    return catalog.Path.empty() ? catalog.URL : catalog.URL + "/" + catalog.Path;
}
