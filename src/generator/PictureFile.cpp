/*
 * Reads pictures of five formats told apart by their first bytes, writes encoded pictures, works
 * out the catalog's background colour, and builds the converters the spreadsheet import uses.
 * readPicture reads the file whole and hands the bytes to readPictureBytes, which picks the
 * decoder. The colour from pageBackground is laid under transparent PNG and WebP pixels and under
 * pictures converted to JPEG.
 */
#include "PictureFile.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "BmpFile.h"
#include "FileHandle.h"
#include "GifFile.h"
#include "JpegFile.h"
#include "PngFile.h"
#include "WebpFile.h"
#include "catalog/FileHelpers.h"
#include "catalog/ItemSpreadsheet.h"
#include "catalog/MXCatalog.h"

bool readPicture(const std::string& path, Picture& picture, PictureSize& fullSize,
                 std::string* error, const DecodeLimit& limit, Rgb background) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    return readPictureBytes(bytes, picture, fullSize, error, limit, background);
}

bool readPictureBytes(const std::string& bytes, Picture& picture, PictureSize& fullSize,
                      std::string* error, const DecodeLimit& limit, Rgb background) {
    bool ok;
    if (bytes.compare(0, 3, "GIF") == 0) {
        ok = readGif(bytes, picture, error);
    } else if (bytes.compare(0, 2, "BM") == 0) {
        ok = readBmp(bytes, picture, error);
    } else if (bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) {
        ok = readPng(bytes, background, picture, error);
    } else if (bytes.compare(0, 4, "RIFF") == 0 && bytes.compare(8, 4, "WEBP") == 0) {
        ok = readWebp(bytes, background, picture, error);
    } else if (bytes.compare(0, 2, "\xFF\xD8") == 0) {
        // The JPEG decoder sets fullSize itself, since it may decode below the stored size; the
        // other formats decode whole, so the decoded size is the stored one.
        return readJpeg(bytes, picture, limit, fullSize, error);
    } else {
        // The decoders' own reasons would quote the file's first bytes.
        if (error) *error = "not a GIF, BMP, PNG, WebP or JPEG picture";
        return false;
    }
    fullSize = {picture.width, picture.height};
    return ok;
}

bool writePictureFile(const std::string& path, const std::string& bytes, std::string* error) {
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is retried; a write that returns 0 or fails ends the loop short.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // The failed write's errno is kept before close can overwrite it.
    const int cause = done < bytes.size() ? errno : 0;
    if (::close(fd) != 0 || done < bytes.size()) {
        if (error) *error = std::strerror(cause ? cause : errno);
        ::unlink(path.c_str());
        return false;
    }
    return true;
}

namespace {

struct NamedColour {
    const char* name;
    Rgb colour;
};

const NamedColour kHtmlColours[] = {
    {"black", {0, 0, 0}},       {"silver", {192, 192, 192}}, {"gray", {128, 128, 128}},
    {"white", {255, 255, 255}}, {"maroon", {128, 0, 0}},     {"red", {255, 0, 0}},
    {"purple", {128, 0, 128}},  {"fuchsia", {255, 0, 255}},  {"green", {0, 128, 0}},
    {"lime", {0, 255, 0}},      {"olive", {128, 128, 0}},    {"yellow", {255, 255, 0}},
    {"navy", {0, 0, 128}},      {"blue", {0, 0, 255}},       {"teal", {0, 128, 128}},
    {"aqua", {0, 255, 255}},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

Rgb pageBackground(const MXCatalog& catalog) {
    const std::string& text = catalog.BGColor;
    for (const NamedColour& named : kHtmlColours)
        if (strcasecmp(text.c_str(), named.name) == 0) return named.colour;
    // Any other form returns the default Rgb, which is white.
    if (text.size() != 4 && text.size() != 7) return {};
    if (text[0] != '#') return {};
    int digits[6];
    const size_t count = text.size() - 1;
    for (size_t i = 0; i < count; ++i)
        if ((digits[i] = HexDigit(text[i + 1])) < 0) return {};
    auto channel = [&](int i) {
        // "#f80" gives 15*17, 8*17, 0, that is 255, 136, 0; "#ff8800" gives the same from its
        // pairs.
        return static_cast<uint8_t>(count == 3 ? digits[i] * 17
                                               : digits[2 * i] * 16 + digits[2 * i + 1]);
    };
    return {channel(0), channel(1), channel(2)};
}

bool convertPictureToJpeg(const std::string& source, const std::string& target, Rgb background,
                          std::string* error) {
    Picture picture;
    PictureSize fullSize;
    if (!readPicture(source, picture, fullSize, error, {}, background)) return false;
    // The old target is gone even when writing the new one then fails.
    std::remove(target.c_str());  // the old picture goes first, as a new one replaces it
    return writeJpeg(picture, target, error);
}

PictureConverter itemPictureConverter(Rgb background) {
    PictureConverter converter;
    // The check decodes the whole picture and throws it away, keeping only success and the reason.
    converter.check = [background](const std::string& source, std::string* error) {
        Picture picture;
        PictureSize fullSize;
        return readPicture(source, picture, fullSize, error, {}, background);
    };
    converter.convert = [background](const std::string& source, const std::string& target,
                                     std::string* error) {
        return convertPictureToJpeg(source, target, background, error);
    };
    return converter;
}

bool readPictureSize(const std::string& path, PictureSize& size) {
    char start[2] = {0, 0};
    {
        // The file is closed at the end of this block, before the size readers open it again.
        FileHandle file(std::fopen(path.c_str(), "rb"));
        if (!file || std::fread(start, 1, 2, file.get()) != 2) return false;
    }
    if (start[0] == '\xFF' && start[1] == '\xD8') return readJpegSize(path, size);
    Picture picture;
    // Pictures other than JPEG are decoded whole to learn their size.
    return readPicture(path, picture, size, nullptr) && size.width > 0 && size.height > 0;
}
