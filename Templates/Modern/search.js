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

  var SHOWN_AT_ONCE = 48;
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

  // Case and accents do not count: "cafe" finds "Café".
  function folded(text) {
    return String(text).normalize("NFD").replace(/\p{M}/gu, "").toLowerCase();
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

  // The items as the script uses them; the folded texts are made once, on the first search.
  var records = null;

  function items(data) {
    if (records) return records;
    records = (Array.isArray(data.items) ? data.items : []).map(function (d, position) {
      return {
        position: position, name: String(d[1] || ""), sku: String(d[2] || ""),
        desc: String(d[3] || ""), cats: Array.isArray(d[4]) ? d[4].map(String) : [],
        price: Number(d[5]) || 0, shown: String(d[6] || ""), page: String(d[7] || ""),
        picture: String(d[8] || ""), width: Number(d[9]) || 0, height: Number(d[10]) || 0,
        flags: Number(d[11]) || 0, foldedName: null, foldedRest: null
      };
    });
    return records;
  }

  // Items whose name holds every word of the query first, then those where the SKU or the
  // description completes it; each group in name order.
  function search(data, query) {
    var words = folded(query).split(/\s+/).filter(Boolean);
    var inName = [], elsewhere = [];
    if (!words.length) return inName;
    items(data).forEach(function (r) {
      if (r.foldedName === null) {
        r.foldedName = folded(r.name);
        r.foldedRest = folded(r.sku + " " + r.desc);
      }
      var all = true, named = true;
      for (var i = 0; i < words.length && all; ++i) {
        if (r.foldedName.indexOf(words[i]) >= 0) continue;
        named = false;
        all = r.foldedRest.indexOf(words[i]) >= 0;
      }
      if (all) (named ? inName : elsewhere).push(r);
    });
    return inName.concat(elsewhere);
  }

  function sorted(list, order) {
    var copy = list.slice();
    if (order === "price-up") copy.sort(function (a, b) { return a.price - b.price || a.position - b.position; });
    else if (order === "price-down") copy.sort(function (a, b) { return b.price - a.price || a.position - b.position; });
    else copy.sort(function (a, b) { return a.position - b.position; });
    return copy;
  }

  // ---- Cards, as the category pages make them ----

  var SAFE_PAGE = /^[\w.\-]+\.html$/;
  var SAFE_PICTURE = /^[\w.\-]+\.jpg$/;

  function picture(r) {
    if (!SAFE_PICTURE.test(r.picture) || r.width <= 0 || r.height <= 0)
      return element("span", "card-pic none");
    var stem = r.picture.slice(0, -4);
    var sizes = "(min-width: 48rem) 14rem, 50vw";
    var box = element("picture", "card-pic");
    var source = element("source");
    source.type = "image/webp";
    source.srcset = stem + ".webp " + r.width + "w, " + stem + "-2x.webp " + r.width * 2 + "w";
    source.sizes = sizes;
    var img = element("img");
    img.src = stem + ".jpg";
    img.srcset = stem + ".jpg " + r.width + "w, " + stem + "-2x.jpg " + r.width * 2 + "w";
    img.sizes = sizes;
    img.width = r.width;
    img.height = r.height;
    img.alt = "";
    img.loading = "lazy";
    box.appendChild(source);
    box.appendChild(img);
    return box;
  }

  function card(r) {
    var li = element("li", "card");
    var link = element("a", "card-link");
    link.href = SAFE_PAGE.test(r.page) ? r.page : "index.html";
    link.appendChild(picture(r));
    link.appendChild(element("h3", "", r.name));
    li.appendChild(link);
    if (r.flags & 2) li.appendChild(element("p", "badge sold-out", say("Sold out")));
    else if (r.flags & 1) li.appendChild(element("p", "badge sale", say("Sale")));
    if (r.desc) li.appendChild(element("p", "card-desc", r.desc));
    li.appendChild(element("p", "price", (r.flags & 4 ? say("from") + " " : "") + r.shown));
    return li;
  }

  // The list, SHOWN_AT_ONCE cards at a time, with a button for the next ones.
  function fill(list, results) {
    list.textContent = "";
    var more = list.nextElementSibling && list.nextElementSibling.hasAttribute("data-more")
      ? list.nextElementSibling : null;
    if (more) more.remove();
    var shown = 0;
    function next() {
      var stop = Math.min(results.length, shown + SHOWN_AT_ONCE);
      var part = document.createDocumentFragment();
      for (; shown < stop; ++shown) part.appendChild(card(results[shown]));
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
    var status = element("p", "search-status");
    status.setAttribute("role", "status");
    var list = element("ul", "cards");
    box.textContent = "";
    box.appendChild(status);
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
      fill(list, found);
      if (sort && found.length > 1) {
        sort.hidden = false;
        sort.querySelector("select").addEventListener("change", function (event) {
          fill(list, sorted(found, event.target.value));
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
        var mine = items(data).filter(function (r) { return r.cats.indexOf(key) >= 0; });
        fill(list, sorted(mine, order));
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
    return window.marlixSearch ? search(window.marlixSearch, query).map(function (r) { return r.name; }) : [];
  };

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})();
