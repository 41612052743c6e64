#pragma once

#include <cstdint>
#include <string>

// The width and height limits a prepared picture is fitted into (first and second value of a
// box line in mxinfo.dat).
struct PictureBox {
    int32_t first = 0;
    int32_t second = 0;
};

// What one generation run takes from the template's mxinfo.dat. Every run starts from these
// defaults; the icon boxes default to the catalog's IconSize.
struct TemplateSettings {
    PictureBox categoryBox{200, 200};
    PictureBox itemBox{250, 250};
    PictureBox categoryIconBox{80, 80};
    PictureBox itemIconBox{80, 80};
    std::string categorySkip;  // "o": no copies, "r": no regular pictures, "i": no icons
    std::string itemSkip;
    // Extra renditions, by the same letters ("r" regular pictures, "i" icons): a second one at
    // twice the size ("-2x" before the extension), and WebP files beside the JPEGs.
    std::string categoryDouble, itemDouble;
    std::string categoryWebp, itemWebp;
    std::string requiredVersion = "1.00";
    // The file name of the cart's price list ("cartdata:cart-data:js"); empty: none is written.
    std::string cartData;
    // The file name of the search data ("searchdata:search-data:js"); empty: none is written.
    std::string searchData;
    // Items on one category page ("per=24" among the first category line's conditions); 0: all
    // on one page.
    int32_t categoryPageSize = 0;
};
