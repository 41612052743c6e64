// The evaluator's exchange with the outside (PRINT, MASK, KYBD) and SORT.

#include <vector>

#include "kalo/KaloEvaluator.h"
#include "kalo/KaloMask.h"

using namespace KaloClass;

namespace {

// Built-in order: FLOATs by value, STRINGs by bytes, false before true; mixed types are equal.
int BuiltinOrder(const KaloValue& a, const KaloValue& b) {
    if (a.type() != b.type()) return 0;
    switch (a.type()) {
        case KaloValue::kFloat:
            return a.number() < b.number() ? -1 : b.number() < a.number();
        case KaloValue::kString: {
            int order = a.text().compare(b.text());
            return order < 0 ? -1 : order > 0;
        }
        case KaloValue::kBool:
            return static_cast<int>(a.truth()) - static_cast<int>(b.truth());
        default:
            return 0;
    }
}

// A merge sort: ascending, and safe whatever the comparison answers (a user function may be
// inconsistent; a quicksort could then run off its array).
template <class Compare>
void MergeSort(std::vector<KaloValue>& items, Compare compare) {
    std::vector<KaloValue> buffer(items.size());
    for (size_t width = 1; width < items.size(); width *= 2) {
        for (size_t low = 0; low < items.size(); low += 2 * width) {
            size_t middle = std::min(low + width, items.size());
            size_t high = std::min(low + 2 * width, items.size());
            size_t i = low, j = middle, k = low;
            while (i < middle && j < high)
                buffer[k++] = std::move(compare(items[j], items[i]) < 0 ? items[j++] : items[i++]);
            while (i < middle) buffer[k++] = std::move(items[i++]);
            while (j < high) buffer[k++] = std::move(items[j++]);
        }
        items.swap(buffer);
    }
}

}  // namespace

KaloValue KaloEvaluator::print(bool newline) {
    if (!advance()) return KaloValue::error();
    if (pos_->cls != kBlockBegin) return fail(KaloStatus::kBlockRequired, "PRINT");
    KaloOutput& out = (*in_.output);
    KaloValue last = KaloValue::truth(false);
    for (;;) {
        const KaloToken* next = peek();
        if (!next) return KaloValue::error();
        if (next->cls == kBlockEnd) {
            pos_ = next;
            break;
        }
        if (next->cls == kPrint || next->cls == kPrintln) {
            pos_ = next;
            return fail(KaloStatus::kPrintInsidePrint);
        }
        last = step();
        if (!running()) return KaloValue::error();
        show(last);
    }
    if (newline) out.write("\n");
    last.clearFlags();
    return last;
}

// Writes a value as PRINT shows it.
void KaloEvaluator::show(const KaloValue& value) {
    KaloOutput& out = (*in_.output);
    switch (value.type()) {
        case KaloValue::kString:
            out.write(value.text());
            break;
        case KaloValue::kFloat:
            scratch_.clear();
            KaloAppendNumber(scratch_, value.number());
            out.write(scratch_);
            break;
        case KaloValue::kBool:
            out.write(value.truth() ? "TRUE" : "FALSE");
            break;
        default:
            break;
    }
}

KaloValue KaloEvaluator::mask() {
    KaloValue pattern = step();
    if (!running()) return KaloValue::error();
    if (!pattern.isText()) return fail(KaloStatus::kBadMask);
    KaloValue number = step();
    if (!running()) return KaloValue::error();
    if (!number.isNumber()) return fail(KaloStatus::kBadMask);
    std::string text;
    if (!KaloFormatMask(pattern.text(), number.number(), text)) return fail(KaloStatus::kBadMask);
    return KaloValue::text(std::move(text));
}

KaloValue KaloEvaluator::kybd() {
    if (!advance()) return KaloValue::error();
    char sigil = pos_->text.empty() ? '\0' : pos_->text[0];
    if (pos_->cls != kVariable || (sigil != '%' && sigil != '$' && sigil != '@'))
        return fail(KaloStatus::kKybdType);
    (*in_.output).flush();  // a prompt printed before reading shows first
    KaloInput* input = in_.input;
    if (sigil == '%') {
        float number = 0;
        if (!input || !input->readNumber(number)) number = 0;
        return KaloValue::number(number);
    }
    // No word left reads as the empty text, or false.
    std::string word;
    if (input) input->readWord(word, 253);
    if (sigil == '$') return KaloValue::text(std::move(word));
    return KaloValue::truth(!word.empty() && (word[0] == 'T' || word[0] == 't'));
}

// What SORT sorts: every variable whose name begins with `prefix` (a plain prefix match), first
// the frame's, then the globals'; their keys or their values.
std::vector<KaloValue> KaloEvaluator::sortElements(const std::string& prefix, bool keys) {
    std::vector<KaloValue> elements;
    auto collect = [&](const std::string& name, const KaloValue& value) {
        if (!keys) return elements.push_back(value);
        size_t skip = std::min(name.size(), prefix.size() + 2);
        elements.push_back(KaloValue::text(std::string_view(name).substr(skip)));
    };
    if (frame_) {
        const KaloVariableTable& mine = frame_->named();
        for (auto at = mine.lowerBound(prefix);
             at != mine.end() && (*at)->first.compare(0, prefix.size(), prefix) == 0; ++at)
            collect((*at)->first, (*at)->second);
    }
    in_.globals.forEachWithPrefix(prefix, collect);
    return elements;
}

KaloValue KaloEvaluator::sort() {
    if (!advance()) return KaloValue::error();
    bool keys = pos_->cls == kKeys;
    if (!advance()) return KaloValue::error();
    if (pos_->cls != kOf) return fail(KaloStatus::kSortOfMissing);
    if (!advance()) return KaloValue::error();
    const KaloToken* source = pos_;
    if (source->text[0] != '&') return fail(KaloStatus::kSortNotArray);
    const KaloToken* next = peek();
    if (!next) return KaloValue::error();
    const KaloToken* by = nullptr;
    if (next->cls == kBy) {
        pos_ = next;
        if (!advance()) return KaloValue::error();
        by = pos_;
    }
    if (!advance()) return KaloValue::error();
    if (pos_->cls != kTo) return fail(KaloStatus::kSortToMissing);
    if (!(next = peek())) return KaloValue::error();
    bool toGlobal = next->cls == kGlobal;
    if (toGlobal) {
        pos_ = next;
        if (!(next = peek())) return KaloValue::error();
    }
    char type = KaloValue::kNone;
    if (next->cls == kFloat || next->cls == kString || next->cls == kBool) {
        type = next->cls == kFloat    ? KaloValue::kFloat
               : next->cls == kString ? KaloValue::kString
                                      : KaloValue::kBool;
        pos_ = next;
    }
    if (!advance()) return KaloValue::error();
    const KaloToken* target = pos_;
    if (target->text[0] != '&') return fail(KaloStatus::kSortNotArray);

    std::vector<KaloValue> elements = sortElements(source->text, keys);

    if (!elements.empty() && by) {
        if (sorting_) return fail(KaloStatus::kSortInsideSort);
        const KaloToken* call = by->comparison;
        sorting_ = true;
        sortFrame_ = frame_;
        MergeSort(elements,
                  [&](const KaloValue& a, const KaloValue& b) { return compareBy(call, a, b); });
        sorting_ = false;
        sortFrame_ = nullptr;
        if (!running()) return KaloValue::error();
    } else if (!elements.empty()) {
        MergeSort(elements, BuiltinOrder);
    }

    if (!storeSorted(elements, target, toGlobal ? nullptr : frame_, type))
        return KaloValue::error();
    pos_ = target;
    return KaloValue::truth(true);
}

// SORT's result: the elements as `target`(1), (2) ... in `frame` (null: the globals), converted
// to `type` unless that is none; false when the run failed.
bool KaloEvaluator::storeSorted(const std::vector<KaloValue>& elements, const KaloToken* target,
                                KaloFrame* frame, char type) {
    std::string name;
    for (size_t i = 0; i < elements.size(); ++i) {
        name = target->text;
        name.append("::");
        KaloAppendNumber(name, static_cast<float>(i + 1));
        KaloValue value = type == KaloValue::kNone ? elements[i] : elements[i].converted(type);
        if (!assign(frame, named(name), value)) return false;
    }
    return true;
}

// Gives a parameter of SORT ... BY's function its element; a number without building a value.
inline bool KaloEvaluator::bind(const Place& parameter, const KaloValue& element) {
    if (element.isNumber()) return assignNumber(sortFrame_, parameter, element.number());
    return assign(sortFrame_, parameter, element) != nullptr;
}

int KaloEvaluator::compareBy(const KaloToken* call, const KaloValue& a, const KaloValue& b) {
    if (!running()) return 0;
    if (!bind(placeOf(call->next), a) || !bind(placeOf(call->next->next), b)) return 0;
    const KaloToken* back = pos_;
    pos_ = call;
    // Called as the walk calls it, without a step of its own. BY may name something that is no
    // function at all (the walk then reports it), and only a call is translated.
    KaloNode* code = nullptr;
    if (call->cls == kIdentifier) code = translator_.compiled(call);
    KaloValue result = code ? callNode(code) : this->call(call);
    pos_ = back;
    if (!running() || !result.isNumber()) return 0;
    float order = result.number();
    return order <= -1 ? -1 : order >= 1 ? 1 : 0;
}
