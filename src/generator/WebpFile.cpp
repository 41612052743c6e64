#include "WebpFile.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <cstdio>
#include <memory>

#include "FileHandle.h"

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

bool writeWebp(const Picture& picture, const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (picture.width <= 0 || picture.height <= 0 || picture.width > WEBP_MAX_DIMENSION ||
        picture.height > WEBP_MAX_DIMENSION)
        return fail("picture size not writable");
    uint8_t* encoded = nullptr;
    const size_t size = WebPEncodeRGB(picture.rgb.data(), picture.width, picture.height,
                                      picture.width * 3, 80.0f, &encoded);
    if (size == 0) {
        WebPFree(encoded);
        return fail("cannot encode " + path);
    }
    bool written = false;
    {
        FileHandle file(std::fopen(path.c_str(), "wb"));
        if (!file) {
            WebPFree(encoded);
            return fail("cannot create " + path);
        }
        written = std::fwrite(encoded, 1, size, file.get()) == size && std::fflush(file.get()) == 0;
    }
    WebPFree(encoded);
    if (written) return true;
    std::remove(path.c_str());
    return fail("cannot write " + path);
}
