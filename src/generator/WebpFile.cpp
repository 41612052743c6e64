#include "WebpFile.h"

#include <webp/decode.h>

#include <memory>

bool readWebp(const std::string& bytes, Rgb background, Picture& picture, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK)
        return fail("not a WebP picture");
    if (features.has_animation) return fail("animated WebP pictures are not supported");
    if (!pictureSizeAcceptable(features.width, features.height)) return fail("picture too large");
    int width = 0, height = 0;
    std::unique_ptr<uint8_t, void (*)(void*)> rgba(
        WebPDecodeRGBA(data, bytes.size(), &width, &height), WebPFree);
    if (!rgba) return fail("damaged WebP picture");
    picture.resize(width, height);
    layOverBackground(rgba.get(), background, picture);
    return true;
}
