/*
 * Text values share a reference-counted KaloTextBytes buffer. Each value keeps a pointer to the
 * buffer and its own size, so several values can view prefixes of one buffer. Appending grows the
 * buffer in place when the value covers all of it and is not frozen; otherwise it copies into a
 * new buffer. A per-thread counter tracks the capacity of all live buffers. Conversions between
 * number, text and truth use a fast integer path or "%g" for formatting, and strtod_l for parsing,
 * both under the C locale, with results rounded to float.
 */
#include "kalo/KaloValue.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "kalo/KaloCLocale.h"

locale_t KaloCLocale() {
    // The locale is made once, on first call, and kept for the process.
    static locale_t c = newlocale(LC_ALL_MASK, "C", nullptr);
    return c;
}

namespace {

thread_local int64_t textBytesHeld = 0;

}  // namespace

// Shared bytes are counted while they exist.
KaloTextBytes::KaloTextBytes(std::string&& bytes) : std::string(std::move(bytes)) {
    textBytesHeld += static_cast<int64_t>(capacity());
}

KaloTextBytes::~KaloTextBytes() {
    textBytesHeld -= static_cast<int64_t>(capacity());
}

void KaloTextBytes::grow(std::string_view more) {
    const size_t before = capacity();
    append(more);
    // Only the capacity change is added. Appending may leave capacity unchanged (adds 0) or
    // reallocate it larger (adds the difference).
    textBytesHeld += static_cast<int64_t>(capacity() - before);
}

void KaloValue::Drop(KaloTextBytes* bytes) {
    // fetch_sub returns the previous count, so 1 means this was the last holder.
    if (bytes->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete bytes;
}

int64_t KaloTextBytesHeld() {
    return textBytesHeld;
}

namespace {

// Rounds to single precision; numbers beyond its range become infinities (never undefined).
float ToFloat(double d) {
    if (d > FLT_MAX) return INFINITY;
    if (d < -FLT_MAX) return -INFINITY;
    return static_cast<float>(d);
}

}  // namespace

KaloValue KaloValue::text(std::string_view bytes) {
    return text(std::string(bytes));
}

KaloValue KaloValue::text(std::string&& bytes) {
    KaloValue v;
    v.f_.type = kString;
    v.f_.size = bytes.size();
    // Empty text holds no buffer, and text() then returns an empty view.
    if (!bytes.empty()) v.f_.bytes = new KaloTextBytes(std::move(bytes));
    return v;
}

std::string_view KaloValue::text() const {
    // The view covers only this value's first f_.size bytes, even if the shared buffer has grown
    // longer.
    return f_.bytes ? std::string_view(f_.bytes->data(), f_.size) : std::string_view();
}

float KaloValue::toNumber() const {
    switch (f_.type) {
        case kFloat:
        case kBool:
            return f_.number;
        case kString:
            return KaloParseNumber(text());
        default:
            return 0;
    }
}

std::string KaloValue::toText() const {
    switch (f_.type) {
        case kFloat:
            return KaloFormatNumber(f_.number);
        case kBool:
            return f_.number != 0 ? "TRUE" : "FALSE";
        case kString:
            return std::string(text());
        default:
            return {};
    }
}

bool KaloValue::toBool() const {
    switch (f_.type) {
        case kFloat:
        case kBool:
            return f_.number != 0;
        case kString:
            // Any non-empty text is true, so the text "FALSE" converts to true.
            return f_.size != 0;
        default:
            return false;
    }
}

KaloValue KaloValue::converted(char type) const {
    if (type == f_.type) {
        KaloValue same = *this;
        // Converting to the value's own type returns a copy with its flags cleared.
        same.f_.flags = 0;
        return same;
    }
    switch (type) {
        case kFloat:
            return number(toNumber());
        case kString:
            return text(toText());
        case kBool:
            return truth(toBool());
        default:
            return *this;
    }
}

void KaloValue::appendText(std::string_view more) {
    if (more.empty()) return;
    if (f_.bytes && !f_.frozen && f_.bytes->size() == f_.size) {
        // This value holds the whole shared text: others see only their shorter prefixes.
        if (more.data() >= f_.bytes->data() && more.data() < f_.bytes->data() + f_.bytes->size()) {
            std::string copy(more);
            f_.bytes->grow(copy);
        } else {
            f_.bytes->grow(more);
        }
    } else {
        // This value views only a prefix, or its buffer is frozen, so it gets a buffer of its own
        // and releases its hold on the old one.
        std::string grown;
        grown.reserve(f_.size + more.size());
        grown.append(text());
        grown.append(more);
        KaloTextBytes* old = f_.bytes;
        f_.bytes = new KaloTextBytes(std::move(grown));
        if (old) Drop(old);
        f_.frozen = false;
    }
    f_.size += more.size();
}

void KaloAppendNumber(std::string& out, float value) {
    // Whole numbers below a million print as plain integers under "%g"; skip the formatter.
    if (value == std::trunc(value) && std::fabs(value) < 1e6f &&
        !(value == 0 && std::signbit(value))) {
        long n = static_cast<long>(value);
        char digits[16];
        int at = sizeof digits;
        bool negative = n < 0;
        // The magnitude is below one million, so negating n cannot overflow.
        unsigned long u = negative ? -n : n;
        do {
            digits[--at] = static_cast<char>('0' + u % 10);
            u /= 10;
        } while (u != 0);
        if (negative) digits[--at] = '-';
        out.append(digits + at, sizeof digits - at);
        return;
    }
    // The C locale makes the decimal point '.' whatever the process locale is.
    KaloCLocaleScope c;
    char buffer[32];
    int n = std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(value));
    out.append(buffer, n > 0 ? n : 0);
}

std::string KaloFormatNumber(float value) {
    std::string out;
    KaloAppendNumber(out, value);
    return out;
}

float KaloParseNumber(std::string_view text) {
    // strtod needs a terminated text; most number texts are short.
    char small[64];
    std::string large;
    const char* start;
    // Texts shorter than 64 bytes are copied onto the stack with a terminator; longer ones go to a
    // heap string.
    if (text.size() < sizeof small) {
        text.copy(small, text.size());
        small[text.size()] = '\0';
        start = small;
    } else {
        large.assign(text);
        start = large.c_str();
    }
    // The end pointer is ignored, so "12ABC" gives 12 and a text with no leading number gives 0.
    return ToFloat(strtod_l(start, nullptr, KaloCLocale()));
}
