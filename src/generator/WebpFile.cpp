/*
 * Converts between still WebP pictures and the program's RGB Picture through libwebp's simple API.
 * readWebp reads the header first, so an animated or oversized file is refused before any pixels
 * are decoded. encodeWebp does the in-memory step that writeWebp follows with writePictureFile,
 * and webpEncoderVersion names the encoder.
 */
#include "WebpFile.h"

#include <webp/decode.h>
#include <webp/encode.h>

#include <cstdio>
#include <memory>

#include "FileHandle.h"
#include "PictureFile.h"

bool readWebp(const std::string& bytes, Rgb background, Picture& picture, std::string* error) {
    // Each failure stores its reason only when the caller passed an error string, and returns
    // false.
    auto fail = [&](const char* why) {
        if (error) *error = why;
        return false;
    };
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(data, bytes.size(), &features) != VP8_STATUS_OK)
        return fail("not a WebP picture");
    if (features.has_animation) return fail("animated WebP pictures are not supported");
    // WebPGetFeatures reads only the header, so this size check runs before the large decode
    // buffer is allocated.
    if (!pictureSizeAcceptable(features.width, features.height)) return fail("picture too large");
    int width = 0, height = 0;
    // The buffer belongs to libwebp; the unique_ptr hands it to WebPFree on every return below.
    std::unique_ptr<uint8_t, void (*)(void*)> rgba(
        WebPDecodeRGBA(data, bytes.size(), &width, &height), WebPFree);
    if (!rgba) return fail("damaged WebP picture");
    picture.resize(width, height);
    // The decoded buffer holds four RGBA bytes per pixel; layOverBackground blends them onto the
    // background into the picture's RGB.
    layOverBackground(rgba.get(), background, picture);
    return true;
}

bool encodeWebp(const Picture& picture, std::string& bytes, std::string* error) {
    // Clearing first means a failed encode leaves bytes empty.
    bytes.clear();
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (picture.width <= 0 || picture.height <= 0 || picture.width > WEBP_MAX_DIMENSION ||
        picture.height > WEBP_MAX_DIMENSION)
        return fail("picture size not writable");
    uint8_t* encoded = nullptr;
    // The stride of width * 3 reads rows of tightly packed RGB bytes, and 80 is the quality. A
    // return of 0 means the encode failed.
    const size_t size = WebPEncodeRGB(picture.rgb.data(), picture.width, picture.height,
                                      picture.width * 3, 80.0f, &encoded);
    if (size != 0) bytes.assign(reinterpret_cast<const char*>(encoded), size);
    // Reached on both paths, so a successful result is freed once it has been copied into bytes.
    WebPFree(encoded);
    // On success the || short-circuits to true; otherwise fail records the reason and returns
    // false.
    return size != 0 || fail("cannot encode the picture");
}

std::string webpEncoderVersion() {
    return "libwebp " + std::to_string(WebPGetEncoderVersion());
}

bool writeWebp(const Picture& picture, const std::string& path, std::string* error) {
    std::string bytes;
    // The file is written only after encoding succeeds.
    return encodeWebp(picture, bytes, error) && writePictureFile(path, bytes, error);
}
