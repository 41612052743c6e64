// Feeds arbitrary bytes to the sanitiser of imported descriptions. Whatever it is given, its
// work stays bounded (a text too large to parse gives nothing), and what it keeps is already
// safe: sanitising it again changes nothing, and no script or event attribute survives.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "catalog/SafeHtml.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    const std::string safe = SafeHtml(html);
    if (!HtmlTooLarge(html).empty() && !safe.empty()) std::abort();
    if (SafeHtml(safe) != safe) std::abort();
    for (const char* unsafe : {"<script", "<style", " onerror=", " onclick=", "javascript:"}) {
        if (safe.find(unsafe) != std::string::npos) std::abort();
    }
    const std::string plain = PlainText(html);
    if (plain.find('<') != std::string::npos && plain.find('>') != std::string::npos &&
        plain.find("<script") != std::string::npos)
        std::abort();
    return 0;
}
