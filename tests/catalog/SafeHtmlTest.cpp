/*
 * Table tests for SafeHtml, which reduces description HTML to a permitted subset of elements and
 * attributes, and for FirstSentence, which turns HTML into a one-line plain-text excerpt. Each
 * case pairs an input with the exact expected string. The input goes into the failure message, so
 * a failing case names itself.
 */
#include <gtest/gtest.h>

#include "catalog/SafeHtml.h"

TEST(SafeHtml, KeepsTheSafeSubsetOnly) {
    struct Case {
        const char *html, *safe;
    };
    // The expected strings show the rules by example. h1 and h5 give way to their text, while h2
    // and h4 stay. Unclosed li elements are closed and tbody is added. Of the table attributes,
    // only colspan="2" survives. Divs become their text separated by line breaks, and entities
    // such as &lt; stay escaped.
    const Case cases[] = {
        {"<p>Warm <em>wool</em>, <strong>soft</strong>.<br>Hand wash.</p>",
         "<p>Warm <em>wool</em>, <strong>soft</strong>.<br>Hand wash.</p>"},
        {"<h1>Big</h1><h2>Care</h2><h4>Small</h4><h5>Tiny</h5>",
         "Big\n<h2>Care</h2><h4>Small</h4>Tiny"},
        {"<ul><li>one<li>two</ul><ol><li>x</ol>",
         "<ul><li>one</li><li>two</li></ul><ol><li>x</li></ol>"},
        {"<table><tr><td colspan=\"2\" style=\"color:red\">a</td><th rowspan=x>b</th></tr></table>",
         "<table><tbody><tr><td colspan=\"2\">a</td><th>b</th></tr></tbody></table>"},
        // Scripts, styles and meta elements go with their content.
        {"<meta charset=utf-8><p>Tea</p><script>alert(1)</script><style>p{}</style>", "<p>Tea</p>"},
        {"<p onclick=\"steal()\" class=x>Hi</p><img src=x onerror=\"alert(1)\">", "<p>Hi</p>"},
        {"<span style=\"font-weight:bold\" data-x=1>plain</span>", "<span>plain</span>"},
        // Links keep http, https and mailto addresses; others give way to their text.
        {"<a href=\"https://example.com/?a=1&amp;b=2\" target=_blank>shop</a>",
         "<a href=\"https://example.com/?a=1&amp;b=2\">shop</a>"},
        {"<a href=\"MAILTO:me@example.com\">mail</a>",
         "<a href=\"MAILTO:me@example.com\">mail</a>"},
        {"<a href=\"javascript:alert(1)\">x</a>", "x"},
        {"<a href=\" java&#9;script:alert(1)\">x</a>", "x"},
        {"<a href=\"/pages/about\">rel</a>", "rel"},
        {"<div>One</div><div>Two &lt;3 &amp; more</div>", "One\nTwo &lt;3 &amp; more"},
        {"<!-- note --><font color=red>red</font>", "red"},
        {"<iframe src=\"https://example.com\"></iframe><svg><script>x()</script></svg>ok", "ok"},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SafeHtml(c.html), c.safe) << c.html;
}

TEST(SafeHtml, FirstSentenceIsPlainTextOnOneLine) {
    struct Case {
        const char *html, *sentence;
    };
    // Block boundaries and a line break inside a paragraph become single spaces, and entities are
    // decoded. Script content is dropped. A point followed by a digit, as in 2.50, does not end
    // the sentence.
    const Case cases[] = {
        {"<p>Loose-leaf <b>green</b> tea. Brew at 80&deg;C.</p>", "Loose-leaf green tea."},
        {"<h2>Cosy</h2><p>A warm\nhoodie! Machine wash.</p>", "Cosy A warm hoodie!"},
        {"<script>var a = 1. </script>Fish &amp; chips <3 for 2.50 each",
         "Fish & chips <3 for 2.50 each"},
        {"Intro<p>More below.</p>", "Intro More below."},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(FirstSentence(c.html), c.sentence) << c.html;
    // The second argument limits the length. With 11, the text is cut at the space before cccc and
    // given three dots.
    EXPECT_EQ(FirstSentence("<p>aaaa bbbb cccc</p>", 11), "aaaa bbbb...");
}
