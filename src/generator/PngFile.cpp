/*
 * Decodes a PNG held in memory into an RGB picture with libpng's simplified API, refusing sizes
 * that pictureSizeAcceptable rejects and laying transparency over the given background.
 */
#include "PngFile.h"

#include <png.h>

#include <vector>

bool readPng(const std::string& bytes, Rgb background, Picture& picture, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Each failure frees libpng's image state before returning false.
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        png_image_free(&image);
        return false;
    };
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return fail(image.message);
    if (!pictureSizeAcceptable(image.width, image.height)) return fail("picture too large");
    // Read with alpha and composed here, so PNG and WebP pictures blend alike.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr))
        return fail(image.message);
    picture.resize(static_cast<int>(image.width), static_cast<int>(image.height));
    layOverBackground(rgba.data(), background, picture);
    return true;
}
