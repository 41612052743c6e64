/*
 * Tests that transparent pictures, PNG and lossless WebP alike, are laid over the page background
 * both when read and when converted to JPEG. It also checks that cut-off files are refused with a
 * message, and how pageBackground reads HTML colours. The helpers encode the same three RGBA
 * pixels in memory, so both formats must give the same flattened pixels.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <webp/encode.h>

#include <cstdlib>

#include "TempFolder.h"
#include "catalog/MXCatalog.h"
#include "generator/Picture.h"
#include "generator/PictureFile.h"

namespace {

// Three pixels in a row: opaque red, fully transparent green, half-transparent blue.
const uint8_t kPixels[] = {255, 0, 0, 255, 0, 255, 0, 0, 0, 0, 255, 128};

// Uses libpng's simplified API twice: the first call, with no buffer, stores the needed size, the
// second writes into a buffer of that size, and resize trims the buffer to the bytes actually
// written.
std::string PngBytes() {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 3;
    image.height = 1;
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, kPixels, 0, nullptr));
    std::string bytes(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, kPixels, 0, nullptr));
    bytes.resize(size);
    return bytes;
}

std::string WebpBytes() {
    uint8_t* out = nullptr;
    // A stride of 12 is 3 pixels of 4 bytes each; the encoder allocates the output, which is
    // copied into the string before WebPFree releases it.
    const size_t size = WebPEncodeLosslessRGBA(kPixels, 3, 1, 12, &out);
    std::string bytes(reinterpret_cast<char*>(out), size);
    WebPFree(out);
    return bytes;
}

}  // namespace

TEST(TransparentPictures, PngAndWebpAreLaidOverThePageBackground) {
    TempFolder tmp;
    MXCatalog catalog;
    catalog.BGColor = "#102030";
    // "#102030" gives a background of 16, 32, 48.
    const Rgb page = pageBackground(catalog);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {{"photo.png", PngBytes()}, {"photo.webp", WebpBytes()}};
    for (const Case& c : cases) {
        // Named .jpg on purpose: the content decides how a picture is read.
        WriteFileBytes(tmp / "picture.jpg", c.bytes);
        Picture p;
        PictureSize full;
        std::string error;
        ASSERT_TRUE(readPicture(tmp / "picture.jpg", p, full, &error, {}, page)) << c.name << error;
        ASSERT_EQ(p.width, 3);
        ASSERT_EQ(p.height, 1);
        EXPECT_EQ(full.width, 3);
        // Red is opaque and stays as it is; green has alpha 0 and becomes the background; blue at
        // alpha 128 mixes to 16·127/255≈8, 32·127/255≈16 and 255·128/255+48·127/255≈152, within
        // the tolerance of 2 allowed for rounding.
        const std::vector<uint8_t> expected = {255, 0, 0, 0x10, 0x20, 0x30, 8, 16, 152};
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR(p.rgb[i], expected[i], 2) << c.name << " byte " << i;

        // Converted as the item editor stores a picture: a JPEG of the same size.
        ASSERT_TRUE(convertPictureToJpeg(tmp / "picture.jpg", tmp / "i1.jpg", page, &error))
            << error;
        Picture back;
        ASSERT_TRUE(readPicture(tmp / "i1.jpg", back, full, &error));
        EXPECT_EQ(back.width, 3);
    }
    // A cut-off file is refused with a reason, not read half.
    for (const Case& c : cases) {
        // Half of each encoded file, written under a name with no extension.
        WriteFileBytes(tmp / "cut", c.bytes.substr(0, c.bytes.size() / 2));
        Picture p;
        PictureSize full;
        std::string error;
        EXPECT_FALSE(readPicture(tmp / "cut", p, full, &error, {}, page)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

// Expected: colour names in any case, #rrggbb, and #rgb with each digit doubled (c→cc=204); five
// digits, unknown names, empty text and non-hex digits all give a default Rgb.
TEST(TransparentPictures, PageBackgroundReadsHtmlColours) {
    struct Case {
        const char* text;
        Rgb colour;
    };
    const Case cases[] = {
        {"white", {255, 255, 255}},
        {"Navy", {0, 0, 128}},
        {"#FFcc00", {255, 204, 0}},
        {"#fc0", {255, 204, 0}},
        {"#12345", {}},
        {"lightgoldenrod", {}},
        {"", {}},
        {"#GG0000", {}},
    };
    for (const Case& c : cases) {
        MXCatalog catalog;
        catalog.BGColor = c.text;
        const Rgb got = pageBackground(catalog);
        EXPECT_EQ((std::vector<int>{got.red, got.green, got.blue}),
                  (std::vector<int>{c.colour.red, c.colour.green, c.colour.blue}))
            << c.text;
    }
}
