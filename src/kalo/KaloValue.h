#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

// One KALO value: a FLOAT (single precision), a STRING (bytes) or a BOOL, or no type at all (what
// a call yields that ends without RETURN). Control flags carry RETURN, BREAK and CONTINUE outwards
// and mark the error value of a failed run.
//
// Texts are shared, not copied: copying a value shares its bytes. A text that grows by appends
// grows in place when the value appending to it is the one that last extended the shared bytes,
// so SET $S := $S + "x" in a loop never copies $S whole. Frozen values (the prepared globals and
// literals) never grow in place; appending to them starts a new text.
// A text's shared bytes with their own count of holders: a value is one pointer wide and copying a
// number copies no count at all.
struct KaloTextBytes : std::string {
    explicit KaloTextBytes(std::string&& bytes);
    ~KaloTextBytes();
    KaloTextBytes(const KaloTextBytes&) = delete;
    KaloTextBytes& operator=(const KaloTextBytes&) = delete;
    void grow(std::string_view more);

    std::atomic<long> holders{1};  // frozen texts are shared between threads
};

class KaloValue {
public:
    static constexpr char kNone = 0;
    static constexpr char kFloat = '%';
    static constexpr char kString = '$';
    static constexpr char kBool = '@';

    static constexpr uint8_t kReturn = 1;
    static constexpr uint8_t kBreak = 2;
    static constexpr uint8_t kContinue = 4;
    static constexpr uint8_t kAborted = 8;
    static constexpr uint8_t kAbsent = 16;  // an empty slot of a frame: no stored value has it

    KaloValue() = default;  // no type
    KaloValue(const KaloValue& other) noexcept : f_(other.f_) {
        if (f_.bytes) f_.bytes->holders.fetch_add(1, std::memory_order_relaxed);
    }
    KaloValue(KaloValue&& other) noexcept : f_(other.f_) { other.f_.bytes = nullptr; }
    KaloValue& operator=(const KaloValue& other) noexcept {
        if (other.f_.bytes) other.f_.bytes->holders.fetch_add(1, std::memory_order_relaxed);
        KaloTextBytes* old = f_.bytes;
        f_ = other.f_;
        if (old) Drop(old);
        return *this;
    }
    KaloValue& operator=(KaloValue&& other) noexcept {
        if (this == &other) return *this;
        KaloTextBytes* old = f_.bytes;
        f_ = other.f_;
        other.f_.bytes = nullptr;
        if (old) Drop(old);
        return *this;
    }
    ~KaloValue() {
        if (f_.bytes) Drop(f_.bytes);
    }
    static KaloValue number(float value) {
        KaloValue v;
        v.f_.type = kFloat;
        v.f_.number = value;
        return v;
    }
    static KaloValue text(std::string_view bytes);
    static KaloValue text(std::string&& bytes);
    static KaloValue truth(bool value) {
        KaloValue v;
        v.f_.type = kBool;
        v.f_.number = value ? 1 : 0;
        return v;
    }
    // BOOL false with the aborted flag: what every operation yields once a run has failed.
    static KaloValue error() {
        KaloValue v = truth(false);
        v.f_.flags = kAborted;
        return v;
    }

    // A FLOAT's new number, in place.
    void setNumber(float value) {
        f_.number = value;
        f_.flags = 0;
    }

    char type() const { return f_.type; }
    void setType(char type) { f_.type = type; }  // keeps the payload: for a FLOAT set in place
    bool isNumber() const { return f_.type == kFloat; }
    bool isText() const { return f_.type == kString; }
    bool isBool() const { return f_.type == kBool; }
    float number() const { return f_.number; }     // FLOAT payload
    bool truth() const { return f_.number != 0; }  // BOOL payload
    std::string_view text() const;                 // STRING payload; valid until the value changes

    uint8_t flags() const { return f_.flags; }
    void setFlags(uint8_t flags) { f_.flags = flags; }
    void clearFlags() { f_.flags = 0; }

    // Conversions between the three types: FLOAT to text by C "%g", text to FLOAT by C strtod
    // (the longest leading number, 0 when none), anything to BOOL by "not 0 / not empty". A value
    // with no type converts to 0, the empty text and false.
    float toNumber() const;
    std::string toText() const;
    bool toBool() const;
    KaloValue converted(char type) const;  // unchanged for a type other than the three

    // The text followed by `more`, growing the shared bytes in place where that is safe.
    void appendText(std::string_view more);
    // This value's text never grows in place (it may be shared with other threads).
    void freeze() { f_.frozen = true; }

private:
    static void Drop(KaloTextBytes* bytes);  // one holder fewer; the last frees them

    // Kept together so that a value is copied as one block.
    struct Fields {
        char type = kNone;
        uint8_t flags = 0;
        bool frozen = false;
        float number = 0;
        KaloTextBytes* bytes = nullptr;  // null for the empty text
        size_t size = 0;                 // this value's text is the first size bytes
    } f_;
};

// The bytes that texts made on this thread hold now, shared bytes once: what a run's text budget
// (KaloInterpreter::setTextBudget) is measured against.
int64_t KaloTextBytesHeld();

// C "%g" of a single-precision number widened to double: 3, 2.5, 1.23457e+06, -0.
std::string KaloFormatNumber(float value);
void KaloAppendNumber(std::string& out, float value);
// C strtod of the longest leading number (white space skipped), rounded to single precision.
float KaloParseNumber(std::string_view text);
