#pragma once

#include <string>

#include "kalo/KaloValue.h"

// Token classes. The numbers matter: the layout pass uses their order as binding strength (see
// KaloBindingStrength), and it names ranges of them (statement keywords, binary operators,
// one-operand built-ins). Every list marked ORDER PRECEDENCE follows this order: change them
// together. The numbers are also what the lexer's tests show.
namespace KaloClass {
enum : int {
    kNeutral = 0,
    kBlockBegin = 1,  // [
    kOpen = 2,        // (
    kComment = 3,     // #
    kAssignMark = 4,  // :=
    kBreak = 5,
    kContinue = 6,
    kFor = 7,
    kTo = 8,
    kStep = 9,
    kSort = 10,
    kKeys = 11,
    kValues = 12,
    kOf = 13,
    kBy = 14,
    kIf = 15,
    kThen = 16,
    kElse = 17,
    kKybd = 18,
    kPrint = 19,
    kPrintln = 20,
    kMask = 21,
    kSet = 22,
    kType = 23,
    kWhile = 24,
    kDo = 25,
    kZap = 26,
    kHalt = 27,
    kEqual = 28,
    kNotEqual = 29,
    kGreater = 30,
    kGreaterEqual = 31,
    kLess = 32,
    kLessEqual = 33,
    kAnd = 34,
    kOr = 35,
    kXor = 36,
    kPlus = 37,
    kMinus = 38,
    kTimes = 39,
    kRemainder = 40,
    kDivide = 41,
    kCaret = 42,
    kClose = 43,     // )
    kBlockEnd = 44,  // ]
    kGlobal = 45,
    kNot = 46,
    kNegate = 47,  // unary minus, made by the layout pass
    kInt = 48,
    kFloat = 49,
    kString = 50,
    kBool = 51,
    kLength = 52,
    kRandomSeed = 53,
    kRnd = 54,
    kUpper = 55,
    kLower = 56,
    kDefined = 57,
    kReturn = 58,
    kRetype = 59,
    kSubstr = 60,
    kIdentifier = 61,  // a call of a user function
    kComma = 62,
    kVariable = 63,
    kLiteral = 64,
    kLabel = 65,  // \NAME: the head of a user function
    // Added later: classes from here on keep the numbers above unchanged and take their binding
    // strength from KaloBindingStrength.
    kHtml = 66,    // a one-operand built-in, bound like UPPER
    kJson = 67,    // likewise
    kPhrase = 68,  // likewise: a fixed text in the store's language
};

// ORDER PRECEDENCE: the binary operators, weakest first, in one unbroken run; the one-operand
// built-ins after them and the calls of several arguments after those, so that a waiting built-in
// or call always takes its operand before an arriving operator does.
static_assert(kEqual + 1 == kNotEqual && kNotEqual + 1 == kGreater &&
              kGreater + 1 == kGreaterEqual && kGreaterEqual + 1 == kLess &&
              kLess + 1 == kLessEqual && kLessEqual + 1 == kAnd && kAnd + 1 == kOr &&
              kOr + 1 == kXor && kXor + 1 == kPlus && kPlus + 1 == kMinus && kMinus + 1 == kTimes &&
              kTimes + 1 == kRemainder && kRemainder + 1 == kDivide && kDivide + 1 == kCaret);
static_assert(kOpen < kEqual && kCaret < kInt && kDefined < kRetype && kRetype < kSubstr &&
              kSubstr < kIdentifier);
}  // namespace KaloClass

// The classes that evaluate one operand and give a value of it: NOT, unary minus, TYPE and the
// one-operand built-ins.
constexpr bool KaloIsOneOperand(int cls) {
    using namespace KaloClass;
    return cls == kNot || cls == kNegate || cls == kType || (cls >= kInt && cls <= kLower) ||
           cls == kHtml || cls == kJson || cls == kPhrase;
}

// How strongly an operator binds in the layout pass: a waiting operator at least as strong as an
// arriving one is applied first (ORDER PRECEDENCE).
constexpr int KaloBindingStrength(int cls) {
    return cls == KaloClass::kHtml || cls == KaloClass::kJson || cls == KaloClass::kPhrase
               ? KaloClass::kUpper
               : cls;
}

// One token of a program. The lexer makes them in text order; the layout pass relinks them into
// prefix order through `next`; KaloProgram fills in the rest once. From then on a token is only
// read: runs keep what they learn about it by its index.
struct KaloToken {
    std::string text;  // upper-cased words; a string literal keeps its opening quote
    int line = 0;
    int cls = KaloClass::kNeutral;
    int argumentCount = 0;  // calls of multi-argument functions (layout pass)
    std::string unary;      // unary marks, outermost first: '-' minus, '!' not (layout pass)
    KaloToken* next = nullptr;

    // Found by KaloProgram.
    int index = -1;                         // its number in the program
    const KaloToken* target = nullptr;      // "[": its closing "]"
    const KaloToken* function = nullptr;    // a call: the label of the function its text names
    const KaloToken* comparison = nullptr;  // what follows BY: the call SORT makes of it
    KaloValue literal;                      // a literal's value
    int nameId = -1;                        // a plain variable's name: its number in the program
};
