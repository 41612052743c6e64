/*
 * Reads and writes JPEG pictures through libjpeg, with the library's fatal errors turned into
 * false returns. Each entry point installs an ErrorManager and sets a setjmp point; onError
 * longjmps back there, where the codec object is destroyed and the library's message goes to the
 * caller. readJpeg decodes from memory, checking the declared size before decoding and choosing a
 * DCT scale from an optional decode limit, and readJpegSize reads only a file's header. encodeJpeg
 * applies the program's fixed settings into memory, and writeJpeg passes those bytes to
 * writePictureFile.
 */
#include "JpegFile.h"

#include <jpeglib.h>
// jerror.h needs jpeglib.h first.
#include <jerror.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FileHandle.h"
#include "Picture.h"

namespace {

// libjpeg reports fatal errors by calling error_exit; this one jumps back to the caller with
// the library's message instead of ending the process.
struct ErrorManager {
    // Must stay the first member: libjpeg hands onError a pointer to it, which is cast back to the
    // whole ErrorManager.
    jpeg_error_mgr base;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    int systemError;  // errno when the library gave up
};

// errno is saved before format_message can change it; control then returns to the setjmp of the
// running function, which must destroy the codec object itself.
void onError(j_common_ptr info) {
    ErrorManager* manager = reinterpret_cast<ErrorManager*>(info->err);
    manager->systemError = errno;
    (*info->err->format_message)(info, manager->message);
    longjmp(manager->jump, 1);
}

void onMessage(j_common_ptr) {}  // warnings about damaged data are not shown

// jpeg_std_error fills in every default, so the two handlers are set after it; this runs before
// the codec object is created so creation errors reach onError too.
void installErrorManager(ErrorManager& manager) {
    jpeg_std_error(&manager.base);
    manager.base.error_exit = onError;
    manager.base.output_message = onMessage;
    manager.message[0] = '\0';
    manager.systemError = 0;
}

// What the decoder may allocate: the coefficients of a progressive picture of the largest
// accepted size with full-resolution colour take 240 MB. Beyond it decoding fails instead.
constexpr long kJpegMemoryLimit = 320L << 20;

void setError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

}  // namespace

// picture is resized to the decoded size; on failure error gets libjpeg's message or "picture too
// large".
bool readJpeg(const std::string& bytes, Picture& picture, const DecodeLimit& limit,
              PictureSize& fullSize, std::string* error) {
    jpeg_decompress_struct info;
    ErrorManager manager;
    installErrorManager(manager);
    info.err = &manager.base;
    // Reached a second time when onError jumps back from any libjpeg call below.
    if (setjmp(manager.jump)) {
        setError(error, manager.message);
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    // The source reads straight from bytes, which must stay unchanged until decoding ends.
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    // The declared size decides what decoding costs (a progressive file holds every coefficient
    // of the full size, whatever the scale), so it is checked before any decoding starts.
    if (!pictureSizeAcceptable(info.image_width, info.image_height)) {
        setError(error, "picture too large");
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Set after the header and before start_decompress, so the limit covers the large buffers
    // decoding allocates.
    info.mem->max_memory_to_use = kJpegMemoryLimit;
    // Three bytes per pixel, the layout of Picture rows.
    info.out_color_space = JCS_RGB;
    info.scale_denom = 8;
    info.scale_num = 8;
    fullSize = {static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    // Without a limit the least size is the full size, so a smaller scale is kept only when it
    // leaves the size unchanged.
    const PictureSize least = limit ? limit(fullSize.width, fullSize.height) : fullSize;
    const int minWidth = least.width, minHeight = least.height;
    // Tries 1/8 to 7/8 and keeps the first, smallest scale whose output covers both least sizes; a
    // failed try puts scale_num back to 8, so when none fits the picture decodes at full size. For
    // 4000×3000 with least 1000×750, 1/8 gives 500×375 and 2/8 gives 1000×750, which is kept. A
    // least size of zero or less skips the search.
    if (minWidth > 0 && minHeight > 0) {
        for (unsigned num = 1; num < 8; ++num) {
            info.scale_num = num;
            jpeg_calc_output_dimensions(&info);
            if (static_cast<int>(info.output_width) >= minWidth &&
                static_cast<int>(info.output_height) >= minHeight)
                break;
            info.scale_num = 8;
        }
    }
    jpeg_start_decompress(&info);
    // Checked again on the size actually decoded; three components match the 3-byte rows of
    // picture.
    if (!pictureSizeAcceptable(info.output_width, info.output_height) ||
        info.output_components != 3) {
        setError(error, "picture too large");
        jpeg_destroy_decompress(&info);
        return false;
    }
    picture.resize(static_cast<int>(info.output_width), static_cast<int>(info.output_height));
    // One scanline per call, written straight into its row of picture.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.row(static_cast<int>(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// False when the file cannot be opened or its header is not valid JPEG; FileHandle closes the file
// on every return, after the codec is destroyed.
bool readJpegSize(const std::string& path, PictureSize& size) {
    FileHandle file(std::fopen(path.c_str(), "rb"));
    if (!file) return false;
    jpeg_decompress_struct info;
    ErrorManager manager;
    installErrorManager(manager);
    info.err = &manager.base;
    if (setjmp(manager.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file.get());
    jpeg_read_header(&info, TRUE);
    size = {static_cast<int>(info.image_width), static_cast<int>(info.image_height)};
    jpeg_destroy_decompress(&info);
    return true;
}

// bytes is cleared first, so a failure leaves it empty; a side outside 1 to JPEG_MAX_DIMENSION is
// refused before libjpeg is called.
bool encodeJpeg(const Picture& picture, std::string& bytes, std::string* error) {
    bytes.clear();
    if (picture.width <= 0 || picture.height <= 0 || picture.width > JPEG_MAX_DIMENSION ||
        picture.height > JPEG_MAX_DIMENSION) {
        setError(error, "picture size not writable");
        return false;
    }
    jpeg_compress_struct info;
    ErrorManager manager;
    installErrorManager(manager);
    info.err = &manager.base;
    // Declared before setjmp because the error path frees it: jpeg_mem_dest allocates it with
    // malloc and may already have written part of the output.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(manager.jump)) {
        setError(error, manager.message);
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults resets the compression parameters, so every fixed setting is applied after
    // it; TRUE in jpeg_set_quality keeps the quantisation tables baseline-compatible.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 80, TRUE);
    jpeg_simple_progression(&info);
    info.dct_method = JDCT_ISLOW;
    info.optimize_coding = FALSE;
    info.restart_interval = 0;
    info.restart_in_rows = 0;
    info.smoothing_factor = 0;
    info.input_gamma = 1.0;
    info.write_JFIF_header = TRUE;
    info.density_unit = 0;
    info.X_density = 1;
    info.Y_density = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // libjpeg takes non-const rows but only reads them.
        JSAMPROW row = const_cast<uint8_t*>(picture.row(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied out before the library's buffer is freed.
    bytes.assign(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return true;
}

// JPEG_LIB_VERSION is the libjpeg API number compiled in, so the name changes when the program is
// built against another libjpeg.
std::string jpegEncoderVersion() {
    return "libjpeg " + std::to_string(JPEG_LIB_VERSION);
}

// Encoding finishes in memory first, so nothing is written when it fails.
bool writeJpeg(const Picture& picture, const std::string& path, std::string* error) {
    std::string bytes;
    return encodeJpeg(picture, bytes, error) && writePictureFile(path, bytes, error);
}
