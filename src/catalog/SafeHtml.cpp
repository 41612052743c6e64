/*
 * Parses description HTML with gumbo and walks the body's nodes recursively. WriteSafe rewrites
 * them as reduced HTML with a fixed set of tags and attributes, and WriteText flattens them to
 * text. Treatment decides, per tag, whether an element is kept, replaced by its children or
 * dropped with them. Block decides where a dropped element still parts text. WalkBody runs
 * HtmlTooLarge before any parsing and returns nothing when it objects, so SafeHtml, PlainText and
 * FirstSentence all bound the parser's work the same way.
 */
#include "SafeHtml.h"

#include <gumbo.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

namespace {

// How an element fares: Element keeps the tag with only the attributes WriteSafe copies, Content
// drops the tag but walks its children, and Nothing drops the tag and everything inside it.
enum class Keep { Element, Content, Nothing };

// Every tag not listed, unknown ones included, falls to Content, so its tag and attributes go but
// its text stays.
Keep Treatment(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_P:
        case GUMBO_TAG_BR:
        case GUMBO_TAG_UL:
        case GUMBO_TAG_OL:
        case GUMBO_TAG_LI:
        case GUMBO_TAG_EM:
        case GUMBO_TAG_STRONG:
        case GUMBO_TAG_I:
        case GUMBO_TAG_B:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
        case GUMBO_TAG_SPAN:
        case GUMBO_TAG_TABLE:
        case GUMBO_TAG_CAPTION:
        case GUMBO_TAG_THEAD:
        case GUMBO_TAG_TBODY:
        case GUMBO_TAG_TFOOT:
        case GUMBO_TAG_TR:
        case GUMBO_TAG_TH:
        case GUMBO_TAG_TD:
        case GUMBO_TAG_A:
            return Keep::Element;
        // Their content is code or page data, never text for the shopper.
        case GUMBO_TAG_SCRIPT:
        case GUMBO_TAG_STYLE:
        case GUMBO_TAG_META:
        case GUMBO_TAG_HEAD:
        case GUMBO_TAG_TITLE:
        case GUMBO_TAG_TEMPLATE:
        case GUMBO_TAG_NOSCRIPT:
        case GUMBO_TAG_IFRAME:
        case GUMBO_TAG_OBJECT:
        case GUMBO_TAG_EMBED:
        case GUMBO_TAG_SVG:
        case GUMBO_TAG_MATH:
        case GUMBO_TAG_SELECT:
        case GUMBO_TAG_TEXTAREA:
            return Keep::Nothing;
        default:
            return Keep::Content;
    }
}

// The parser has already decoded entities in text and attribute values, so escaping again keeps a
// decoded "<b>" as visible text rather than a tag. The double quote is escaped only in attribute
// values, which WriteSafe always wraps in double quotes.
void AppendEscaped(std::string& out, std::string_view text, bool attribute) {
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                if (attribute) {
                    out += "&quot;";
                    break;
                }
                [[fallthrough]];
            default:
                out += c;
        }
    }
}

// Browsers drop blanks and control characters inside a scheme ("java\tscript:"), so they are
// dropped here before the scheme is compared.
bool SafeLink(std::string_view href) {
    // The scheme is built lower-cased up to the first ':', so " JavaScript:x" yields "javascript"
    // and is refused, while "HTTPS:…" yields "https" and passes.
    std::string scheme;
    for (char c : href) {
        if (static_cast<unsigned char>(c) <= ' ') continue;
        if (c == ':') break;
        if (c == '/' || c == '?' || c == '#') return false;  // a relative address
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // With no ':' the loop ran to the end, so an address without a scheme, such as "page.html", is
    // refused too.
    return href.find(':') != std::string_view::npos &&
           (scheme == "http" || scheme == "https" || scheme == "mailto");
}

const GumboAttribute* Attribute(const GumboElement& element, const char* name) {
    return gumbo_get_attribute(&element.attributes, name);
}

// Accepts one to three ASCII digits only, which is why the value is written into the attribute
// unescaped; "1000", "2x" or an empty value drop the attribute.
bool WholeNumber(const char* text) {
    const size_t length = std::strlen(text);
    return length > 0 && length <= 3 &&
           std::all_of(text, text + length, [](char c) { return c >= '0' && c <= '9'; });
}

// A block that gives way to its content still parts its text from what follows.
bool Block(GumboTag tag) {
    switch (tag) {
        case GUMBO_TAG_DIV:
        case GUMBO_TAG_SECTION:
        case GUMBO_TAG_ARTICLE:
        case GUMBO_TAG_HEADER:
        case GUMBO_TAG_FOOTER:
        case GUMBO_TAG_BLOCKQUOTE:
        case GUMBO_TAG_H1:
        case GUMBO_TAG_H5:
        case GUMBO_TAG_H6:
        case GUMBO_TAG_PRE:
        case GUMBO_TAG_ADDRESS:
        case GUMBO_TAG_P:
        case GUMBO_TAG_LI:
        case GUMBO_TAG_BR:
        case GUMBO_TAG_TR:
        case GUMBO_TAG_TD:
        case GUMBO_TAG_TH:
        case GUMBO_TAG_H2:
        case GUMBO_TAG_H3:
        case GUMBO_TAG_H4:
            return true;
        default:
            return false;
    }
}

// Writes one node and its subtree; comments and other non-element nodes vanish. An anchor whose
// href is missing or refused by SafeLink is demoted to Content, so its text stays without the
// link. Apart from an anchor's href, only td and th carry attributes, and only colspan and
// rowspan.
void WriteSafe(const GumboNode& node, std::string& out) {
    if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE ||
        node.type == GUMBO_NODE_CDATA) {
        AppendEscaped(out, node.v.text.text, false);
        return;
    }
    if (node.type != GUMBO_NODE_ELEMENT) return;  // comments
    const GumboElement& element = node.v.element;
    Keep keep = Treatment(element.tag);
    if (keep == Keep::Nothing) return;
    std::string opening;
    if (keep == Keep::Element) {
        opening = gumbo_normalized_tagname(element.tag);
        if (element.tag == GUMBO_TAG_A) {
            const GumboAttribute* href = Attribute(element, "href");
            if (href && SafeLink(href->value)) {
                opening += " href=\"";
                AppendEscaped(opening, href->value, true);
                opening += '"';
            } else {
                keep = Keep::Content;
            }
        } else if (element.tag == GUMBO_TAG_TD || element.tag == GUMBO_TAG_TH) {
            for (const char* name : {"colspan", "rowspan"})
                if (const GumboAttribute* span = Attribute(element, name);
                    span && WholeNumber(span->value))
                    opening += std::string(" ") + name + "=\"" + span->value + '"';
        }
    }
    // A demoted block writes no tags but ends with a newline, so "<div>a</div><div>b</div>"
    // becomes "a\nb\n", and SafeHtml then trims it to "a\nb".
    if (keep == Keep::Element) out += "<" + opening + ">";
    // br is written as a lone start tag, with no children and no end tag.
    if (element.tag == GUMBO_TAG_BR) return;
    const GumboVector& children = element.children;
    for (unsigned i = 0; i < children.length; ++i)
        WriteSafe(*static_cast<const GumboNode*>(children.data[i]), out);
    if (keep == Keep::Element)
        out += std::string("</") + gumbo_normalized_tagname(element.tag) + ">";
    else if (Block(element.tag))
        out += '\n';
}

// Text is appended unescaped because the result is plain text whose entities the parser already
// decoded. Elements that Treatment drops lose their text here too, while kept and demoted elements
// both give theirs. The spaces around blocks are merged later by CollapseBlanks.
void WriteText(const GumboNode& node, std::string& out) {
    if (node.type == GUMBO_NODE_TEXT || node.type == GUMBO_NODE_WHITESPACE ||
        node.type == GUMBO_NODE_CDATA) {
        out += node.v.text.text;
        return;
    }
    if (node.type != GUMBO_NODE_ELEMENT || Treatment(node.v.element.tag) == Keep::Nothing) return;
    if (Block(node.v.element.tag)) out += ' ';  // "Intro<p>More" is two words
    const GumboVector& children = node.v.element.children;
    for (unsigned i = 0; i < children.length; ++i)
        WriteText(*static_cast<const GumboNode*>(children.data[i]), out);
    if (Block(node.v.element.tag)) out += ' ';
}

using Parsed = std::unique_ptr<GumboOutput, void (*)(GumboOutput*)>;

// The captureless lambda converts to the plain function pointer Parsed holds, and it frees the
// whole tree when `parsed` goes out of scope.
Parsed Parse(std::string_view html) {
    return Parsed(gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()),
                  [](GumboOutput* output) { gumbo_destroy_output(&kGumboDefaultOptions, output); });
}

// The parser always makes a body; what the text held is inside it.
const GumboNode* Body(const GumboOutput& output) {
    const GumboVector& children = output.root->v.element.children;
    for (unsigned i = 0; i < children.length; ++i) {
        const auto* child = static_cast<const GumboNode*>(children.data[i]);
        if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_BODY)
            return child;
    }
    return nullptr;
}

// Each top-level child of the body goes to `write`, which appends to the same string. A text that
// HtmlTooLarge objects to is never parsed and gives an empty result, not an error.
template <class Write>
std::string WalkBody(std::string_view html, Write write) {
    std::string out;
    if (!HtmlTooLarge(html).empty()) return out;
    Parsed parsed = Parse(html);
    if (const GumboNode* body = Body(*parsed)) {
        const GumboVector& children = body->v.element.children;
        for (unsigned i = 0; i < children.length; ++i)
            write(*static_cast<const GumboNode*>(children.data[i]), out);
    }
    return out;
}

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool Letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The elements a browser keeps open across paragraphs and opens again in each.
bool Formatting(std::string_view name) {
    for (const char* tag : {"a", "b", "big", "code", "em", "font", "i", "nobr", "s", "small",
                            "strike", "strong", "tt", "u"})
        if (name == tag) return true;
    return false;
}

// Elements without content close nothing.
bool Void(std::string_view name) {
    for (const char* tag : {"br", "img", "hr", "wbr", "input", "area", "col", "embed", "source"})
        if (name == tag) return true;
    return false;
}

// Each run of blanks becomes one space, and leading and trailing ones are dropped: "  a \n b  "
// becomes "a b".
std::string CollapseBlanks(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (!Blank(c))
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    if (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

}  // namespace

// A non-formatting start tag (other than a void one) or any non-formatting end tag sets `reopen`.
// The next non-blank text or start tag then counts every still-open formatting element again.
// Example: "<b><p>x</p><p>y</p>" counts b, p, a reopened b before x, another before the second p,
// that p, and one before y, for 6 tags. The loop stops as soon as the count passes the limit.
std::string HtmlTooLarge(std::string_view html) {
    if (html.size() > kMaxHtmlBytes) return "the description is larger than 256 KB";
    // A rough tokenizer is enough: it only has to count at least what the parser will build.
    std::map<std::string, size_t> open;  // formatting elements not yet closed
    size_t openCount = 0, tags = 0;
    bool reopen = false;  // a block ended since, so the next content opens them all again
    auto content = [&] {
        if (reopen) tags += openCount;
        reopen = false;
    };
    for (size_t i = 0; i < html.size() && tags <= kMaxHtmlStartTags;) {
        const bool closing = html.compare(i, 2, "</") == 0;
        const size_t name = i + 1 + closing;
        // A '<' (or "</") not followed by a letter is not a tag. Comments are skipped whole, an
        // unterminated one to the end, and every other non-blank character is content.
        if (html[i] != '<' || name >= html.size() || !Letter(html[name])) {
            if (html.compare(i, 4, "<!--") == 0) {
                const size_t end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            if (!Blank(html[i])) content();
            ++i;
            continue;
        }
        size_t end = name;
        while (end < html.size() && (Letter(html[end]) || (html[end] >= '0' && html[end] <= '9')))
            ++end;
        std::string tag(html.substr(name, end - name));
        for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // Attributes are not read: the scan jumps past the next '>', and a tag without one ends
        // the scan.
        const size_t stop = html.find('>', end);
        i = stop == std::string_view::npos ? html.size() : stop + 1;
        if (closing) {
            if (Formatting(tag) && open[tag] > 0) {
                --open[tag];
                --openCount;
            } else if (!Formatting(tag)) {
                reopen = true;
            }
            continue;
        }
        content();
        ++tags;
        if (Formatting(tag)) {
            ++open[tag];
            ++openCount;
        } else if (!Void(tag)) {
            reopen = true;
        }
    }
    if (tags > kMaxHtmlStartTags)
        return "the description holds more than 20,000 tags (formatting tags left open count "
               "again in each later paragraph)";
    return {};
}

// Trailing blanks, such as the newline a demoted block leaves at the end, are trimmed.
std::string SafeHtml(std::string_view html) {
    std::string out = WalkBody(html, WriteSafe);
    while (!out.empty() && Blank(out.back())) out.pop_back();
    return out;
}

std::string PlainText(std::string_view html) {
    return CollapseBlanks(WalkBody(html, WriteText));
}

// The sentence ends at the first '.', '!' or '?' followed by a space, so "Soft tee. Washable."
// gives "Soft tee.". A longer text keeps everything before the last space at or before `limit`,
// then "..." is appended: with limit 10, "Hello wonderful world" becomes "Hello...".
std::string FirstSentence(std::string_view html, size_t limit) {
    std::string text = PlainText(html);
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const char c = text[i];
        if ((c == '.' || c == '!' || c == '?') && text[i + 1] == ' ') {
            text.resize(i + 1);
            break;
        }
    }
    if (text.size() > limit) {
        size_t cut = text.rfind(' ', limit);
        // A cut at 0 would leave only the dots, so a space in the first position counts as no
        // space.
        if (cut == std::string::npos || cut == 0) {
            // No blank to cut at: keep whole UTF-8 characters.
            cut = limit;
            while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        }
        text.resize(cut);
        text += "...";
    }
    return text;
}
