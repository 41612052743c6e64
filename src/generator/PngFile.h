#pragma once

#include <string>

#include "Picture.h"

// Reads a PNG file held in `bytes` (any bit depth, palette, grey, alpha, interlaced). Transparent
// and half-transparent pixels are laid over `background`.
bool readPng(const std::string& bytes, Rgb background, Picture& picture, std::string* error);
