#pragma once

#include <string>

struct Picture;

// Writes a picture as a lossy WebP file at quality 80, the JPEGs' quality. A file that could not
// be completed is removed.
bool writeWebp(const Picture& picture, const std::string& path, std::string* error);
