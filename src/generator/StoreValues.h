#pragma once

#include <optional>
#include <string>
#include <vector>

class DataFolderIndex;
class MXCatalog;
struct GenerationState;

// One value of the store that pages reach as the tag `!!name!!`, as the script variable
// `$name` (or `%name` for a number), or both.
struct StoreValue {
    std::string name;
    std::optional<std::string> tag;       // the tag's text; none: there is no such tag
    std::optional<std::string> variable;  // the text of `$name`; none: no such text variable
    std::optional<int> number;            // when set, the variable is `%name` with this number
};

// The store values of a run, in the order tags are replaced and variables defined (a tag's
// value that holds a later tag gets that one replaced too, so the order is part of the output).
std::vector<StoreValue> storeValues(const MXCatalog& catalog, const GenerationState& state,
                                    const DataFolderIndex& data);
