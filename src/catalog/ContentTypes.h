#pragma once

#include <string>

// The media type a web server announces for a file of the store, by its name's extension;
// "application/octet-stream" for any other.
std::string ContentTypeOf(const std::string& path);
