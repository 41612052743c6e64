#pragma once

#include <string>

#include "Picture.h"

// Reads a still WebP file held in `bytes` (lossy or lossless, with or without alpha).
// Transparent and half-transparent pixels are laid over `background`.
bool readWebp(const std::string& bytes, Rgb background, Picture& picture, std::string* error);

// Writes a picture as a lossy WebP file at quality 80, the JPEGs' quality. A file that could not
// be completed is removed.
bool writeWebp(const Picture& picture, const std::string& path, std::string* error);

// The same WebP bytes as writeWebp, in memory.
bool encodeWebp(const Picture& picture, std::string& bytes, std::string* error);
// Names the encoder, so that pictures kept from another version are made anew.
std::string webpEncoderVersion();
