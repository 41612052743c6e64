#pragma once

#include <cstdint>
#include <vector>

// A decoded picture: rows top to bottom, three bytes (red, green, blue) per pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    void resize(int w, int h) {
        width = w;
        height = h;
        rgb.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 0);
    }
    uint8_t* row(int y) { return rgb.data() + static_cast<size_t>(y) * width * 3; }
    const uint8_t* row(int y) const { return rgb.data() + static_cast<size_t>(y) * width * 3; }
};

// A colour pictures with transparency are laid over: the page background where the result is
// shown.
struct Rgb {
    uint8_t red = 255, green = 255, blue = 255;
};

// Fills `picture` (already sized) from RGBA pixels, each laid over `background` by its alpha
// (a plain weighted mean of the stored values, as browsers compose them).
inline void layOverBackground(const uint8_t* rgba, Rgb background, Picture& picture) {
    const uint8_t under[3] = {background.red, background.green, background.blue};
    uint8_t* out = picture.rgb.data();
    for (size_t n = picture.rgb.size() / 3; n > 0; --n, rgba += 4, out += 3) {
        const unsigned alpha = rgba[3];
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<uint8_t>((rgba[c] * alpha + under[c] * (255 - alpha) + 127) / 255);
    }
}

// Decoders refuse pictures beyond these sizes rather than exhaust memory on a hostile file.
inline constexpr int kMaxPictureSide = 30000;
inline constexpr int64_t kMaxPicturePixels = 40'000'000;

inline bool pictureSizeAcceptable(int64_t width, int64_t height) {
    return width > 0 && height > 0 && width <= kMaxPictureSide && height <= kMaxPictureSide &&
           width * height <= kMaxPicturePixels;
}
