#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// New record IDs: the decimal text of the clock in whole seconds since 1970. Two records made in
// the same second would share that text, so while `taken` already holds it the next number is
// used instead; an ID handed out is never a key of `taken`. One source hands out many IDs in a
// row (an import) without searching up from the clock again for each.
class RecordIdSource {
public:
    explicit RecordIdSource(std::time_t now = std::time(nullptr)) : next_(now) {}
    template <class Taken>
    std::string Next(const Taken& taken) {
        while (taken.count(std::to_string(next_)) != 0) ++next_;
        return std::to_string(next_++);
    }

private:
    int64_t next_;
};

template <class Map>
std::string NewRecordId(const Map& taken, std::time_t now = std::time(nullptr)) {
    return RecordIdSource(now).Next(taken);
}
