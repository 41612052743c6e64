#include "GifFile.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "Picture.h"

namespace {

// giflib reads through this callback from a byte string held in memory.
struct MemoryReader {
    const std::string& bytes;
    size_t offset = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* into, int length) {
    MemoryReader* reader = static_cast<MemoryReader*>(gif->UserData);
    size_t left = reader->bytes.size() - reader->offset;
    size_t n = length < 0 ? 0 : std::min(left, static_cast<size_t>(length));
    std::memcpy(into, reader->bytes.data() + reader->offset, n);
    reader->offset += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

// Reads one extension record; a graphics control block gives the transparent colour.
bool readExtension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
    GraphicsControlBlock control;
    if (code == GRAPHICS_EXT_FUNC_CODE && block &&
        DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
        transparent = control.TransparentColor;
    while (block)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
    return true;
}

// The rows of an image in the order they are stored: top to bottom, or in the four passes of
// an interlaced image.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    rows.reserve(static_cast<size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
    return rows;
}

}  // namespace

bool readGifSize(const std::string& path, int& width, int& height) {
    int error = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpenFileName(path.c_str(), &error));
    if (!gif) return false;
    width = gif->SWidth;
    height = gif->SHeight;
    return true;
}

bool readGif(const std::string& bytes, Picture& picture, std::string* error) {
    MemoryReader reader{bytes};
    int code = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(DGifOpen(&reader, readFromMemory, &code));
    auto fail = [&](const char* why) {
        picture = Picture();  // nothing half-decoded is ever used
        if (error) *error = why;
        return false;
    };
    if (!gif) return fail("not a GIF file");
    if (!pictureSizeAcceptable(gif->SWidth, gif->SHeight)) return fail("picture too large");
    // Only the first image is shown, so reading stops there: later frames, whatever their size
    // or state, are never decoded.
    int transparent = NO_TRANSPARENT_COLOR;
    for (GifRecordType type = UNDEFINED_RECORD_TYPE; type != IMAGE_DESC_RECORD_TYPE;) {
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK) return fail("damaged GIF file");
        if (type == TERMINATE_RECORD_TYPE) return fail("GIF file without an image");
        if (type == EXTENSION_RECORD_TYPE && !readExtension(gif.get(), transparent))
            return fail("damaged GIF file");
    }
    if (DGifGetImageDesc(gif.get()) != GIF_OK) return fail("damaged GIF file");
    const GifImageDesc& desc = gif->Image;
    if (!pictureSizeAcceptable(desc.Width, desc.Height)) return fail("picture too large");
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colours) return fail("GIF file without colours");

    picture.resize(gif->SWidth, gif->SHeight);
    std::fill(picture.rgb.begin(), picture.rgb.end(), 255);
    std::vector<GifPixelType> line(static_cast<size_t>(desc.Width));
    for (int y : rowOrder(desc.Height, desc.Interlace)) {
        // A frame cut short fails whole: its missing pixels would be whatever memory held.
        if (DGifGetLine(gif.get(), line.data(), desc.Width) != GIF_OK)
            return fail("damaged GIF file");
        const int screenY = desc.Top + y;
        if (screenY < 0 || screenY >= picture.height) continue;
        uint8_t* out = picture.row(screenY);
        for (int x = 0; x < desc.Width; ++x) {
            const int screenX = desc.Left + x;
            if (screenX < 0 || screenX >= picture.width) continue;
            const int index = line[static_cast<size_t>(x)];
            if (index == transparent || index >= colours->ColorCount) continue;
            const GifColorType& c = colours->Colors[index];
            uint8_t* px = out + screenX * 3;
            px[0] = c.Red;
            px[1] = c.Green;
            px[2] = c.Blue;
        }
    }
    return true;
}
