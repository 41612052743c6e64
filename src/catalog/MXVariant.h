#pragma once

#include <cstdint>
#include <string>

// Stock of an item or variant that nobody counts.
inline constexpr int32_t kStockNotTracked = -1;

// One variant of an item (a size, a colour): its own SKU, name, price and weight.
struct MXVariant {
    std::string ID;  // equal to its key in the item's Variants
    std::string SKU;
    std::string Name;  // appended to the item's name
    float Price = 0;   // takes the place of the item's price
    float Weight = 0;  // takes the place of the item's weight
    int32_t Stock = kStockNotTracked;
    float CompareAtPrice = 0;
    int32_t Picture = 0;  // the item's picture shown for it (1 main, 2 … 13 extra); 0: none
};
