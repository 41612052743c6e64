#pragma once

#include <string>

#include "catalog/StoreTextDefaults.h"

class MXCatalog;

// Texts the pages print for store values, with the defaults (StoreTextDefaults) used when a
// value is empty.

inline std::string orDefault(const std::string& value, const char* fallback) {
    return value.empty() ? std::string(fallback) : value;
}

// The store's web address, or the vendor's while it is no longer than "http://".
std::string storeWebAddress(const MXCatalog& catalog);

// Where the published store lives: the web address, followed by "/" and the catalog's path when
// it has one; empty while the address is no longer than "http://".
std::string publishedStoreAddress(const MXCatalog& catalog);
