/*
 * Turns a host's definition into a stored name and value: prepareDefinition builds the value from
 * the argument the type picks, rejects a sigil that disagrees, then upper-cases the name through
 * storedName.
 */
#include "kalo/KaloVariableDefiner.h"

bool KaloVariableDefiner::prepareDefinition(std::string_view name, char type, float number,
                                            std::string_view text, bool truth,
                                            std::string& storedName, KaloValue& value) {
    switch (type) {
        case KaloValue::kFloat:
            value = KaloValue::number(number);
            break;
        case KaloValue::kString:
            value = KaloValue::text(text);
            break;
        case KaloValue::kBool:
            value = KaloValue::truth(truth);
            break;
        default:
            return false;
    }
    // "$X" with type '%' fails here, while an empty name or one beginning '&' or '?' passes with
    // any type.
    if (!name.empty() && (name[0] == '$' || name[0] == '%' || name[0] == '@') && name[0] != type)
        return false;
    storedName = KaloVariableDefiner::storedName(name);
    return true;
}

std::string KaloVariableDefiner::storedName(std::string_view name) {
    std::string stored(name);
    // Only ASCII a to z change; every other byte stays.
    for (char& c : stored)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return stored;
}
