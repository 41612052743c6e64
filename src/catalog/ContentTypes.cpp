/*
 * Maps a file name's last extension, compared without regard to case, to a media type from a fixed
 * table, e.g. "Photo.JPG" to image/jpeg.
 */
#include "ContentTypes.h"

#include <cctype>
#include <filesystem>
#include <utility>

std::string ContentTypeOf(const std::string& path) {
    static const std::pair<const char*, const char*> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".htm", "text/html; charset=utf-8"},
        {".css", "text/css"},
        {".js", "text/javascript"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
        {".png", "image/png"},
        {".webp", "image/webp"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".xml", "application/xml"},
        {".json", "application/json"},
    };
    // Only the last extension counts, so "a.tar.gz" gives ".gz" and falls through to the default;
    // a name such as ".css" alone has no extension.
    std::string extension = std::filesystem::path(path).extension().string();
    // The cast to unsigned char keeps tolower defined for bytes above 127.
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& [ending, type] : kTypes)
        if (extension == ending) return type;
    return "application/octet-stream";
}
