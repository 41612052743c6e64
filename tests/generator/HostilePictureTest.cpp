// Pictures made to exhaust memory or to show memory they never filled. Each is made here from a
// few bytes; none is stored.

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "TempFolder.h"
#include "generator/JpegFile.h"
#include "generator/Picture.h"
#include "generator/PictureFile.h"

namespace {

std::string Be16(int v) {
    return {static_cast<char>(v >> 8 & 255), static_cast<char>(v & 255)};
}
std::string Le16(int v) {
    return {static_cast<char>(v & 255), static_cast<char>(v >> 8 & 255)};
}

// A small progressive JPEG whose frame header then declares width by height.
std::string JpegDeclaring(const TempFolder& tmp, int width, int height) {
    Picture p;
    p.resize(16, 16);
    EXPECT_TRUE(writeJpeg(p, tmp / "small.jpg", nullptr));
    std::string bytes = ReadFileBytes(tmp / "small.jpg");
    const size_t frame = bytes.find("\xFF\xC2");  // marker, length, precision, height, width
    EXPECT_NE(frame, std::string::npos);
    bytes.replace(frame + 5, 4, Be16(height) + Be16(width));
    return bytes;
}

// A GIF of a screenWidth by 1 screen with two colours and one image record per frame size;
// each image holds the few bytes of one pixel, whatever size it declares.
std::string GifWithFrames(int screenWidth, const std::vector<std::pair<int, int>>& frames) {
    std::string gif = "GIF89a" + Le16(screenWidth) + Le16(1) + std::string("\x80\x00\x00", 3) +
                      std::string("\x00\x00\x00\xFF\xFF\xFF", 6);
    for (auto [width, height] : frames)
        gif += "," + Le16(0) + Le16(0) + Le16(width) + Le16(height) +
               std::string("\x00\x02\x02\x44\x01\x00", 6);
    return gif + ";";
}

// A complete GIF with a 16 by 16 screen and one 16 by 16 frame per entry of `frames`, each
// frame showing its palette index (1 to 3) in a pattern that compresses poorly.
std::string GifOfFrames(const TempFolder& tmp, const std::vector<int>& frames) {
    int error = 0;
    const std::string path = tmp / "frames.gif";
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    GifColorType colours[4] = {{0, 0, 0}, {200, 10, 10}, {10, 200, 10}, {10, 10, 200}};
    ColorMapObject* map = GifMakeMapObject(4, colours);
    EGifPutScreenDesc(gif, 16, 16, 2, 0, map);
    for (int colour : frames) {
        EGifPutImageDesc(gif, 0, 0, 16, 16, false, nullptr);
        for (int y = 0; y < 16; ++y) {
            GifPixelType line[16];
            for (int x = 0; x < 16; ++x)
                line[x] = static_cast<GifPixelType>((x * 7 + y * 13) % 5 < 2 ? colour : 0);
            EGifPutLine(gif, line, 16);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return ReadFileBytes(path);
}

bool Read(const TempFolder& tmp, const std::string& bytes, Picture& picture, std::string& error,
          const DecodeLimit& limit = {}) {
    WriteFileBytes(tmp / "p.jpg", bytes);
    PictureSize full;
    return readPicture(tmp / "p.jpg", picture, full, &error, limit);
}

}  // namespace

TEST(HostilePictures, OversizedDeclarationsAreRefusedBeforeDecoding) {
    TempFolder tmp;
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"progressive JPEG of 30000 by 30000", JpegDeclaring(tmp, 30000, 30000)},
        {"JPEG of 65000 by 1", JpegDeclaring(tmp, 65000, 1)},
        {"JPEG of 7000 by 6000 pixels", JpegDeclaring(tmp, 7000, 6000)},
        {"GIF with a small screen and huge frames",
         GifWithFrames(1, {{32767, 32767}, {32767, 32767}, {32767, 32767}, {32767, 32767}})},
        {"GIF with a frame of 10000 by 5000", GifWithFrames(1, {{10000, 5000}})},
    };
    // Scaled decoding does not make a large declaration acceptable.
    auto smallest = [](int, int) { return PictureSize{1, 1}; };
    for (const Case& c : cases) {
        Picture picture;
        std::string error;
        EXPECT_FALSE(Read(tmp, c.bytes, picture, error, smallest)) << c.name;
        EXPECT_EQ(error, "picture too large") << c.name;
        EXPECT_TRUE(picture.rgb.empty()) << c.name;
    }
    Picture picture;
    std::string error;
    EXPECT_TRUE(Read(tmp, JpegDeclaring(tmp, 16, 16), picture, error)) << error;
    EXPECT_EQ(picture.width, 16);
}

TEST(HostilePictures, OnlyTheFirstGifFrameIsDecodedAndOnlyWhenWhole) {
    TempFolder tmp;
    Picture picture;
    std::string error;

    // Huge later frames are never decoded.
    ASSERT_TRUE(Read(tmp, GifWithFrames(2, {{1, 1}, {32767, 32767}}), picture, error)) << error;
    EXPECT_EQ(picture.rgb, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));

    const std::string one = GifOfFrames(tmp, {1});
    const std::string two = GifOfFrames(tmp, {2, 3});
    ASSERT_TRUE(Read(tmp, one, picture, error)) << error;
    const std::vector<uint8_t> first = picture.rgb;
    ASSERT_TRUE(Read(tmp, two, picture, error)) << error;
    const std::vector<uint8_t> firstOfTwo = picture.rgb;

    // A second frame cut short leaves the first frame's picture.
    ASSERT_TRUE(Read(tmp, two.substr(0, two.size() - 12), picture, error)) << error;
    EXPECT_EQ(picture.rgb, firstOfTwo);

    // A first frame cut short shows nothing: its missing pixels would be leftover memory.
    for (size_t cut : {4, 12, 20}) {
        EXPECT_FALSE(Read(tmp, one.substr(0, one.size() - cut), picture, error)) << cut;
        EXPECT_EQ(error, "damaged GIF file") << cut;
        EXPECT_TRUE(picture.rgb.empty()) << cut;
    }
    EXPECT_NE(first, firstOfTwo);
}
