/* The store's search and sorting, in plain JavaScript, without a server: the items come from
   search-data.js, which marlix writes (searchdata: in mxinfo.dat) and which only the search page
   loads, and a category page when the shopper asks for another order.

   [data-search-results]         the search page: results for ?q= as cards
   [data-sort]                   a paragraph with a <select> (name, price-up, price-down), hidden
                                 without the script; on a category page it lists the whole
                                 category (ul.cards[data-category]) in the chosen order
   #marlix-phrases               a JSON object of the page's texts in the store's language
   Names and descriptions reach the page as text only (textContent), never as markup. */
(function () {
  "use strict";
  // For bench/search: where the script starts, and (below) where the results are in the page.
  if (window.performance && performance.mark) performance.mark("marlix-search-start");

  var SHOWN_AT_ONCE = 24;
  var phrases = {};
  try {
    var own = document.getElementById("marlix-phrases");
    if (own) phrases = JSON.parse(own.textContent) || {};
  } catch (e) {
    phrases = {};
  }

  // A fixed text in the store's language, its {name} places filled from `values`.
  function say(english, values) {
    var text = Object.prototype.hasOwnProperty.call(phrases, english) &&
      typeof phrases[english] === "string" ? phrases[english] : english;
    return text.replace(/\{(\w+)\}/g, function (all, key) {
      return values && Object.prototype.hasOwnProperty.call(values, key) ? String(values[key]) : all;
    });
  }

  // Case and accents do not count: "cafe" finds "Café". Plain ASCII needs no decomposing.
  var BEYOND_ASCII = /[^\x00-\x7f]/;
  function folded(text) {
    text = String(text);
    if (BEYOND_ASCII.test(text)) text = text.normalize("NFD").replace(/\p{M}/gu, "");
    return text.toLowerCase();
  }

  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // ---- The data ----

  var waiting = null;

  function withData(then) {
    if (window.marlixSearch) return then(window.marlixSearch);
    if (!waiting) {
      waiting = [];
      var script = document.createElement("script");
      script.src = "search-data.js";
      script.onload = function () {
        var callbacks = waiting;
        waiting = null;
        callbacks.forEach(function (f) { if (window.marlixSearch) f(window.marlixSearch); });
      };
      document.head.appendChild(script);
    }
    waiting.push(then);
  }

  // An item of the data (an array, see ITEM_*) stays as it is; only the few shown become cards.
  var ITEM_ID = 0, ITEM_NAME = 1, ITEM_SKU = 2, ITEM_DESC = 3, ITEM_CATS = 4, ITEM_PRICE = 5,
    ITEM_SHOWN = 6, ITEM_WIDTH = 7, ITEM_HEIGHT = 8, ITEM_FLAGS = 9, ITEM_PAGE = 10;

  function items(data) {
    return Array.isArray(data.items) ? data.items : [];
  }

  function field(item, at) {
    var value = item[at];
    return value === undefined || value === null ? "" : String(value);
  }

  // The texts searched, per field the texts of all items folded in one piece, one item per line,
  // and where each item's line starts: a search is then one indexOf per hit, not one per item.
  // Folding plain ASCII keeps every length, so the starts are those of the texts as given;
  // otherwise they are looked for.
  var index = null;

  function column(list, at) {
    var texts = new Array(list.length), starts = new Int32Array(list.length + 1);
    for (var i = 0; i < list.length; ++i) {
      var text = typeof list[i][at] === "string" ? list[i][at] : "";
      if (text.indexOf("\n") >= 0) text = text.replace(/\n/g, " ");  // "\n" parts the items
      texts[i] = text;
      starts[i + 1] = starts[i] + text.length + 1;
    }
    var all = texts.join("\n") + "\n";
    if (!BEYOND_ASCII.test(all)) return { all: all.toLowerCase(), starts: starts };
    all = folded(all);
    for (var k = 0, from = 0; k < list.length; ++k) {
      starts[k] = from;
      from = all.indexOf("\n", from) + 1;
    }
    starts[list.length] = all.length;
    return { all: all, starts: starts };
  }

  function searchIndex(data) {
    if (!index) {
      var list = items(data);
      index = { names: column(list, ITEM_NAME), skus: column(list, ITEM_SKU), descs: column(list, ITEM_DESC) };
    }
    return index;
  }

  // Marks with `bit` each item whose line holds `word`.
  function mark(text, word, marks, bit) {
    var all = text.all, starts = text.starts;
    for (var at = all.indexOf(word); at >= 0;) {
      var low = 0, high = starts.length - 2;
      while (low < high) {
        var middle = (low + high + 1) >> 1;
        if (starts[middle] <= at) low = middle; else high = middle - 1;
      }
      marks[low] |= bit;
      at = all.indexOf(word, starts[low + 1]);
    }
  }

  // Items whose name holds every word of the query first, then those where the SKU or the
  // description completes it; each group in name order (the data's order). Gives positions.
  // (A word is looked for in the SKU and in the description apart, never across the two.)
  function search(data, query) {
    var words = folded(query).split(/\s+/).filter(Boolean);
    var inName = [], elsewhere = [];
    if (!words.length) return inName;
    var count = items(data).length;
    if (!count) return inName;
    var found = searchIndex(data);
    var state = new Uint8Array(count).fill(3);  // 1: every word so far in the name; 2: somewhere
    for (var w = 0; w < words.length; ++w) {
      var marks = new Uint8Array(count);
      mark(found.names, words[w], marks, 1);
      mark(found.skus, words[w], marks, 2);
      mark(found.descs, words[w], marks, 2);
      for (var i = 0; i < count; ++i) state[i] &= marks[i] & 1 ? 3 : marks[i] ? 2 : 0;
    }
    for (var k = 0; k < count; ++k) {
      if (state[k] === 3) inName.push(k);
      else if (state[k] === 2) elsewhere.push(k);
    }
    return inName.concat(elsewhere);
  }

  function sorted(data, positions, order) {
    var list = items(data), copy = positions.slice();
    function price(p) { return Number(list[p][ITEM_PRICE]) || 0; }
    if (order === "price-up") copy.sort(function (a, b) { return price(a) - price(b) || a - b; });
    else if (order === "price-down") copy.sort(function (a, b) { return price(b) - price(a) || a - b; });
    else copy.sort(function (a, b) { return a - b; });
    return copy;
  }

  // ---- Cards, as the category pages make them ----

  var SAFE_PAGE = /^[\w.\-]+\.html$/;
  var SAFE_ID = /^[\w\-]+$/;

  // Where an item's page is: the data names the pages' common form, and any other page itself.
  function pageOf(data, item) {
    var form = Array.isArray(data.pages) ? data.pages : ["item", ".html"];
    var page = item.length > ITEM_PAGE ? field(item, ITEM_PAGE) : form[0] + field(item, ITEM_ID) + form[1];
    return SAFE_PAGE.test(page) ? page : "index.html";
  }

  function picture(data, item) {
    var width = Number(item[ITEM_WIDTH]) || 0, height = Number(item[ITEM_HEIGHT]) || 0;
    var id = field(item, ITEM_ID);
    if (width <= 0 || height <= 0 || !SAFE_ID.test(id)) return element("span", "card-pic none");
    // The regular picture of an item, with its renditions for sharp screens and as WebP.
    var stem = "ri" + id;
    var sizes = "(min-width: 48rem) 14rem, 50vw";
    var box = element("picture", "card-pic");
    var source = element("source");
    source.type = "image/webp";
    source.srcset = stem + ".webp " + width + "w, " + stem + "-2x.webp " + width * 2 + "w";
    source.sizes = sizes;
    var img = element("img");
    img.src = stem + ".jpg";
    img.srcset = stem + ".jpg " + width + "w, " + stem + "-2x.jpg " + width * 2 + "w";
    img.sizes = sizes;
    img.width = width;
    img.height = height;
    img.alt = "";
    img.loading = "lazy";
    box.appendChild(source);
    box.appendChild(img);
    return box;
  }

  function card(data, item) {
    var flags = Number(item[ITEM_FLAGS]) || 0;
    var li = element("li", "card");
    var link = element("a", "card-link");
    link.href = pageOf(data, item);
    link.appendChild(picture(data, item));
    link.appendChild(element("h3", "", field(item, ITEM_NAME)));
    li.appendChild(link);
    if (flags & 2) li.appendChild(element("p", "badge sold-out", say("Sold out")));
    else if (flags & 1) li.appendChild(element("p", "badge sale", say("Sale")));
    var desc = field(item, ITEM_DESC);
    if (desc) li.appendChild(element("p", "card-desc", desc));
    li.appendChild(element("p", "price", (flags & 4 ? say("from") + " " : "") + field(item, ITEM_SHOWN)));
    return li;
  }

  // The list, SHOWN_AT_ONCE cards at a time, with a button for the next ones.
  function fill(data, list, results) {
    var all = items(data);
    list.textContent = "";
    var more = list.nextElementSibling && list.nextElementSibling.hasAttribute("data-more")
      ? list.nextElementSibling : null;
    if (more) more.remove();
    var shown = 0;
    function next() {
      var stop = Math.min(results.length, shown + SHOWN_AT_ONCE);
      var part = document.createDocumentFragment();
      for (; shown < stop; ++shown) part.appendChild(card(data, all[results[shown]]));
      list.appendChild(part);
      if (shown >= results.length && more) {
        more.remove();
        more = null;
      }
    }
    next();
    if (shown < results.length) {
      more = element("p", "more");
      more.setAttribute("data-more", "");
      var button = element("button", "", say("Show more"));
      button.type = "button";
      button.addEventListener("click", next);
      more.appendChild(button);
      list.after(more);
    }
  }

  // ---- The search page ----

  function searchPage(box, sort) {
    var query = new URLSearchParams(location.search).get("q") || "";
    document.querySelectorAll("input[name=q]").forEach(function (input) { input.value = query; });
    // The count heads the cards (an h2 between the page's h1 and the cards' h3), in a live region.
    var live = element("div");
    live.setAttribute("role", "status");
    var status = live.appendChild(element("h2", "search-status"));
    var list = element("ul", "cards");
    box.textContent = "";
    box.appendChild(live);
    box.appendChild(list);
    if (!query.trim()) {
      status.textContent = say("Type what you are looking for.");
      return;
    }
    status.textContent = say("Searching\u2026");
    withData(function (data) {
      var found = search(data, query);
      if (!found.length) status.textContent = say("No results for \u201c{q}\u201d", { q: query });
      else if (found.length === 1) status.textContent = say("1 result for \u201c{q}\u201d", { q: query });
      else status.textContent = say("{n} results for \u201c{q}\u201d", { n: found.length, q: query });
      fill(data, list, found);
      if (window.performance && performance.mark) performance.mark("marlix-search-shown");
      if (sort && found.length > 1) {
        sort.hidden = false;
        sort.querySelector("select").addEventListener("change", function (event) {
          fill(data, list, sorted(data, found, event.target.value));
        });
      }
    });
  }

  // ---- A category page: the whole category in the chosen order ----

  function categorySort(sort, list) {
    var key = list.getAttribute("data-category");
    sort.hidden = false;
    sort.querySelector("select").addEventListener("change", function (event) {
      var order = event.target.value;
      withData(function (data) {
        var mine = [];
        items(data).forEach(function (item, position) {
          if (Array.isArray(item[ITEM_CATS]) && item[ITEM_CATS].map(String).indexOf(key) >= 0) mine.push(position);
        });
        fill(data, list, sorted(data, mine, order));
        // Every item is on this page now: the pages of the category would only repeat them.
        document.querySelectorAll(".pager").forEach(function (p) { p.hidden = true; });
      });
    });
  }

  function start() {
    var sort = document.querySelector("[data-sort]");
    var results = document.querySelector("[data-search-results]");
    if (results) return searchPage(results, sort);
    var list = document.querySelector("ul.cards[data-category]");
    if (sort && list) categorySort(sort, list);
  }

  // For measuring: marlixSearchFor("tea") gives the names found.
  window.marlixSearchFor = function (query) {
    var data = window.marlixSearch;
    return data ? search(data, query).map(function (p) { return field(items(data)[p], ITEM_NAME); }) : [];
  };

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})();
