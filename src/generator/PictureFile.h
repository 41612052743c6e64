#pragma once

#include <functional>
#include <string>

#include "Picture.h"
#include "PictureScaling.h"

class MXCatalog;
struct PictureConverter;

// The least size a picture of the given stored size may be decoded to.
using DecodeLimit = std::function<PictureSize(int fullWidth, int fullHeight)>;

// Reads a JPEG, GIF, BMP, PNG or WebP file, told apart by its first bytes whatever its name.
// With a decode limit a JPEG may be decoded scaled down (never below the limit); fullSize
// receives the size stored in the file. PNG and WebP transparency is laid over `background`.
bool readPicture(const std::string& path, Picture& picture, PictureSize& fullSize,
                 std::string* error, const DecodeLimit& limit = {}, Rgb background = {});

// The catalog's page background colour (BGColor: "#RRGGBB", "#RGB" or one of the sixteen HTML
// colour names); white when it is none of these.
Rgb pageBackground(const MXCatalog& catalog);

// Reads any picture file readPicture reads and writes it whole as a JPEG file, as the item
// editor stores a chosen picture, over the page background.
bool convertPictureToJpeg(const std::string& source, const std::string& target, Rgb background,
                          std::string* error);

// The spreadsheet import's pictures, checked and converted as above.
PictureConverter itemPictureConverter(Rgb background);

// readPicture for a file already read into `bytes`.
bool readPictureBytes(const std::string& bytes, Picture& picture, PictureSize& fullSize,
                      std::string* error, const DecodeLimit& limit = {}, Rgb background = {});
// Writes an encoded picture as `path` (not through a link); a file that could not be completed
// is removed, and `error` gets the system's reason.
bool writePictureFile(const std::string& path, const std::string& bytes, std::string* error);
// The stored size of a picture file; a JPEG's is read from its header alone.
bool readPictureSize(const std::string& path, PictureSize& size);
