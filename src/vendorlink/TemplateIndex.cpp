#include "TemplateIndex.h"

#include <algorithm>

namespace {

// The position after the next line feed from `at`; a text without one ends where it is.
size_t AfterLine(const std::string& text, size_t at) {
    size_t lf = text.find('\n', at);
    return lf == std::string::npos ? at : lf + 1;
}

}  // namespace

// Positions move forward only, so a page is read in time linear in its length.
bool ReadTemplateIndex(const std::string& page, std::vector<std::string>& fileNames) {
    fileNames.clear();
    std::string text = page;
    std::erase(text, '\r');
    size_t separator = text.find("<HR>");
    if (separator == std::string::npos) return false;
    size_t at = AfterLine(text, separator + 1);  // the rest of the separator line
    at = AfterLine(text, at);                    // the link to the parent folder

    const std::string href = "HREF=\"";
    for (size_t link = text.find("HREF", at); link != std::string::npos;
         link = text.find("HREF", at)) {
        at = std::min(link + href.size(), text.size());
        size_t quote = text.find('"', at);
        if (quote == std::string::npos) break;  // no later link can be closed either
        fileNames.push_back(text.substr(at, quote - at));
        at = quote + 1;
    }
    return true;
}

bool IsSafeTemplateFileName(const std::string& name) {
    auto isControl = [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; };
    return !name.empty() && name != "." && name.find_first_of("/\\") == std::string::npos &&
           name.find("..") == std::string::npos &&
           std::none_of(name.begin(), name.end(), isControl);
}
