#pragma once

#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "kalo/KaloErrorSink.h"
#include "kalo/KaloToken.h"

// A program lexed and laid out once, with everything the walk would otherwise find out on the
// way (each "[" paired with its "]", each call with its function's label, literals read, plain
// variable names numbered), and from then on only read: any number of runs, on any number of
// threads, walk the same one. Whatever a run remembers lives in the run.
class KaloProgram {
public:
    // SORT ... BY's two comparison variables: lower-case letters keep a program's own
    // (upper-cased) names from ever meeting them.
    static constexpr const char* kSortNames[2] = {"?ZKsorta", "?ZKsortb"};

    // Reads and lays out `text`. A text the lexer or the layout refuses gives a program that
    // holds the failure and reports it to every run.
    static std::shared_ptr<const KaloProgram> prepare(std::string_view text);

    KaloProgram(const KaloProgram&) = delete;
    KaloProgram& operator=(const KaloProgram&) = delete;

    // Reports the lexer's or the layout's failure to `errors` as they reported it; false when
    // the program has none.
    bool reportFailure(KaloErrorSink& errors) const;

    // The laid-out list's neutral head; null for a failed program.
    const KaloToken* head() const { return head_; }
    // The last \START label, or null.
    const KaloToken* start() const { return start_; }
    // Tokens are numbered from 0 (KaloToken::index) below this.
    size_t tokenCount() const { return tokens_.size(); }
    // Plain variable names are numbered from 0 (KaloToken::nameId) below this.
    size_t names() const { return names_; }
    // The name ids of SORT ... BY's comparison variables.
    int sortId(int which) const { return sortIds_[which]; }

private:
    KaloProgram() = default;
    void resolve();
    void makeComparisonCall(KaloToken* by);

    std::deque<KaloToken> tokens_;
    KaloToken* head_ = nullptr;
    const KaloToken* start_ = nullptr;
    size_t names_ = 0;
    int sortIds_[2] = {-1, -1};
    int failure_ = 0;  // the code of the lexer's or layout's failure; 0: none
    int failureLine_ = KaloErrorSink::kNoLine;
    std::string failureArgument_;
};
