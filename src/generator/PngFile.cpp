#include "PngFile.h"

#include <png.h>

bool readPng(const std::string& bytes, Rgb background, Picture& picture, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        png_image_free(&image);
        return false;
    };
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return fail(image.message);
    if (!pictureSizeAcceptable(image.width, image.height)) return fail("picture too large");
    // Asking for RGB without alpha makes libpng compose every pixel over the background.
    image.format = PNG_FORMAT_RGB;
    picture.resize(static_cast<int>(image.width), static_cast<int>(image.height));
    png_color colour{background.red, background.green, background.blue};
    if (!png_image_finish_read(&image, &colour, picture.rgb.data(), 0, nullptr))
        return fail(image.message);
    return true;
}
