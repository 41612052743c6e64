#include "PictureFile.h"

#include <cstdio>

#include "BmpFile.h"
#include "FileHandle.h"
#include "GifFile.h"
#include "JpegFile.h"
#include "Picture.h"
#include "catalog/CatalogFolder.h"

bool readPicture(const std::string& path, Picture& picture, PictureSize& fullSize,
                 std::string* error, const DecodeLimit& limit) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        if (error) *error = "cannot read " + path;
        return false;
    }
    if (bytes.compare(0, 3, "GIF") == 0 || bytes.compare(0, 2, "BM") == 0) {
        const bool ok = bytes[0] == 'G' ? readGif(bytes, picture, error)
                                        : readBmp(bytes, picture, error);
        fullSize = {picture.width, picture.height};
        return ok;
    }
    return readJpeg(bytes, picture, limit, fullSize, error);
}

bool readPictureSize(const std::string& path, PictureSize& size) {
    char start[2] = {0, 0};
    {
        FileHandle file(std::fopen(path.c_str(), "rb"));
        if (!file || std::fread(start, 1, 2, file.get()) != 2) return false;
    }
    if (start[0] == '\xFF' && start[1] == '\xD8') return readJpegSize(path, size);
    Picture picture;
    return readPicture(path, picture, size, nullptr) && size.width > 0 && size.height > 0;
}
