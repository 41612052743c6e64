#pragma once

#include <string>
#include <string_view>
#include <vector>

class MXCatalog;

// The order a store lists items in without script: by name as the store's language sorts
// (case and accents second), then by ID, so that equal names keep one order on every run.
// `itemIds` must name items of the catalog.
std::vector<std::string> ItemsInNameOrder(const MXCatalog& catalog,
                                          std::vector<std::string> itemIds,
                                          std::string_view language);
