#pragma once

#include <string>

#include "Picture.h"

// Reads a still WebP file held in `bytes` (lossy or lossless, with or without alpha).
// Transparent and half-transparent pixels are laid over `background`.
bool readWebp(const std::string& bytes, Rgb background, Picture& picture, std::string* error);
