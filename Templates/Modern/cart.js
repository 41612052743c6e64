/* The store's cart, in plain JavaScript: no framework, nothing fetched from another server.
   It keeps the cart in the browser (localStorage), so it works from file:// and any static host.
   Pages take part through data-cart-* attributes; notes.txt describes them for template authors.

   <script src="cart.js" defer data-checkout data-account data-currency data-money data-format
           data-paypal data-store></script>
                                 the store's settings, on every page; data-format is how
                                 amounts are written ($PRICEPATTERN)
   <script src="cart-data.js" defer></script>
                                 the price list marlix writes (cartdata: in mxinfo.dat), before
                                 cart.js on the cart page: prices, shipping and names come from
                                 it, never from what the browser kept
   [data-cart-link]              shown once the script runs (hidden without JavaScript)
   [data-cart-count]             gets the number of units in the cart
   form[data-cart-add]           "Add to cart": data-key, data-sku, data-name and data-price (as
                                 the page shows it) on the form, or on the options of a
                                 select[data-cart-variant] inside it; the quantity comes from
                                 [data-cart-qty] (1 without one)
   [data-cart-price]             shows the price of the chosen variant
   [data-cart-status]            says what was added
   [data-cart-page]              the cart page: lines, shipping, totals and the "Check out" button
   [data-cart-clear]             the page after the order: empties the cart */
(function () {
  "use strict";

  var script = document.currentScript;
  var config = {
    checkout: "vendor", account: "", currency: "USD", money: "$", format: "", paypal: "", store: ""
  };
  Object.keys(config).forEach(function (key) {
    if (script && script.hasAttribute("data-" + key)) config[key] = script.getAttribute("data-" + key);
  });

  // How the pages write amounts in the store's language (data-format, written by marlix), so the
  // cart writes them the same way; without one, the Money text before the plain amount.
  var pattern = null;
  try {
    pattern = config.format ? JSON.parse(config.format) : null;
  } catch (e) {
    pattern = null;
  }

  var MAX_QTY = 999;
  var MAIL_LIMIT = 2000;  // longer mailto: addresses fail to open in some mail programs

  // One cart per store folder, so two stores on one host keep their own carts.
  var storageKey = "marlix-cart:" + location.pathname.replace(/[^\/]*$/, "");
  var shipKey = storageKey + "#shipping";
  var memory = {};

  function readStore(key, fallback) {
    try {
      var text = window.localStorage.getItem(key);
      return text === null ? fallback : text;
    } catch (e) {
      return key in memory ? memory[key] : fallback;  // storage switched off: kept in the page
    }
  }

  function writeStore(key, text) {
    memory[key] = text;
    try { window.localStorage.setItem(key, text); } catch (e) { /* kept in memory */ }
  }

  // A quantity as the cart takes it: a whole number from 1 to 999, the nearest to what was given.
  function allowedQuantity(value) {
    var n = typeof value === "number" ? value : parseFloat(String(value).trim());
    if (!isFinite(n)) return n > 0 ? MAX_QTY : 1;
    return Math.min(MAX_QTY, Math.max(1, Math.round(n)));
  }

  function shortText(value, limit) {
    return typeof value === "string" ? value.slice(0, limit) : "";
  }

  // Lines as stored: the article's key and quantity, with the SKU, name and price the shopper saw
  // when adding it, kept only to say what changed since. A damaged entry is dropped.
  function load() {
    var lines;
    try { lines = JSON.parse(readStore(storageKey, "[]")); } catch (e) { lines = []; }
    if (!Array.isArray(lines)) return [];
    return lines.filter(function (l) {
      // Carts kept before the price list existed name their lines by SKU alone.
      return l && (typeof l.key === "string" ? /^[0-9A-Za-z_.\-]{1,80}$/.test(l.key)
                                             : typeof l.sku === "string" && l.sku !== "");
    }).map(function (l) {
      return {
        key: typeof l.key === "string" ? l.key : "",
        sku: shortText(l.sku, 200),
        name: shortText(l.name, 200),
        shown: typeof l.shown === "string" && /^\d{1,12}(\.\d{1,4})?$/.test(l.shown) ? l.shown : "",
        qty: allowedQuantity(l.qty)
      };
    });
  }

  function save(lines) {
    writeStore(storageKey, JSON.stringify(lines));
    showCount(lines);
  }

  function units(lines) {
    return lines.reduce(function (sum, l) { return sum + l.qty; }, 0);
  }

  function showCount(lines) {
    var n = String(units(lines));
    document.querySelectorAll("[data-cart-count]").forEach(function (e) { e.textContent = n; });
    document.querySelectorAll("[data-cart-link]").forEach(function (e) { e.hidden = false; });
  }

  function element(tag, className, text) {
    var e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // ---- Item pages ----

  function chosenArticle(form) {
    var select = form.querySelector("[data-cart-variant]");
    var source = select ? select.options[select.selectedIndex] : form;
    return source && source.getAttribute("data-key") && {
      key: source.getAttribute("data-key"),
      sku: source.getAttribute("data-sku") || "",
      name: source.getAttribute("data-name") || "",
      shown: source.getAttribute("data-price") || "",
      // The stock counted when the page was made; none: not counted.
      stock: /^\d+$/.test(source.getAttribute("data-stock") || "") ?
        parseInt(source.getAttribute("data-stock"), 10) : -1
    };
  }

  function showChosenPrice(form) {
    var article = chosenArticle(form);
    if (!article || !article.shown) return;
    document.querySelectorAll("[data-cart-price]").forEach(function (e) {
      e.textContent = shownMoney(article.shown);
    });
  }

  function quantityNotice(n) {
    return say("Quantities are whole numbers from 1 to {most}: the quantity is now {n}.",
               { most: MAX_QTY, n: n });
  }

  function setUpAddForm(form) {
    var status = form.querySelector("[data-cart-status]");
    var field = form.querySelector("[data-cart-qty]");
    form.hidden = false;
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      var article = chosenArticle(form);
      if (!article) return;
      var qty = field ? allowedQuantity(field.value) : 1;
      var corrected = field && String(qty) !== String(field.value).trim();
      if (field && corrected) field.value = String(qty);
      var lines = load();
      var line = lines.find(function (l) { return l.key === article.key; });
      // A counted stock is the most the cart takes; a sold-out article none.
      var listed = data && data.articles && data.articles[article.key];
      var most = article.stock >= 0 ? Math.min(article.stock, MAX_QTY) : MAX_QTY;
      if (listed) most = Math.min(most, onHand(listed));
      if ((line ? line.qty : 0) + qty > most) {
        if (status) status.textContent = most > 0 ? say("Only {n} left.", { n: most }) : say("Sold out");
        return;
      }
      if (line) {
        line.qty = Math.min(MAX_QTY, line.qty + qty);
        line.sku = article.sku;
        line.name = article.name;
        line.shown = article.shown;
      } else {
        lines.push({ key: article.key, sku: article.sku, name: article.name, shown: article.shown,
                     qty: qty });
      }
      save(lines);
      if (status) {
        status.textContent = (corrected ? quantityNotice(qty) + " " : "") +
          say("Added to your cart: {n} \u00d7 {name}.", { n: qty, name: article.name }) + " ";
        var view = element("a", "", say("View cart"));
        view.href = "cart.html";
        status.appendChild(view);
      }
    });
  }

  function setUpVariantChoice(select) {
    var form = select.form || select.closest("form");
    if (!form) return;
    select.addEventListener("change", function () { showChosenPrice(form); });
    showChosenPrice(form);
  }

  // ---- The price list ----

  var data = window.marlixCartData;
  var digits = data && Number.isInteger(data.digits) ? data.digits : pattern ? pattern.digits : 2;
  var scale = Math.pow(10, digits);

  // Amounts are whole minor units (cents), as the price list holds them: totals add up exactly.
  function amount(units) {
    var whole = Math.floor(units / scale);
    var rest = String(units % scale);
    while (rest.length < digits) rest = "0" + rest;
    return digits ? whole + "." + rest : String(whole);
  }

  // The texts a page without the price list needs, which the page writes (#marlix-phrases).
  var pagePhrases = {};
  try {
    var own = document.getElementById("marlix-phrases");
    if (own) pagePhrases = JSON.parse(own.textContent) || {};
  } catch (e) {
    pagePhrases = {};
  }

  // A fixed text in the store's language: the package's phrases, which generation writes into the
  // price list or the page; English where it has none. Its {name} places are filled from values.
  function say(english, values) {
    var text = english;
    [data && data.phrases, pagePhrases].some(function (phrases) {
      if (!phrases || !Object.prototype.hasOwnProperty.call(phrases, english) ||
          typeof phrases[english] !== "string") return false;
      text = phrases[english];
      return true;
    });
    return text.replace(/\{(\w+)\}/g, function (all, key) {
      return values && Object.prototype.hasOwnProperty.call(values, key) ? String(values[key]) : all;
    });
  }

  function money(units) {
    return pattern ? written(units, digits) : config.money + amount(units);
  }

  // An amount in minor units with the pattern's separators, grouping and symbol.
  function written(units, places) {
    var text = String(Math.abs(units));
    while (text.length <= places) text = "0" + text;
    var whole = text.slice(0, text.length - places);
    var size = pattern.groupSize;
    var grouped = "";
    if (size > 0 && whole.length >= size + pattern.minimumGrouping) {
      while (whole.length > size) {
        grouped = pattern.group + whole.slice(-size) + grouped;
        whole = whole.slice(0, -size);
        size = pattern.secondaryGroupSize;
      }
    }
    grouped = whole + grouped;
    if (places) grouped += pattern.decimal + text.slice(-places);
    return (units < 0 ? "-" : "") + pattern.prefix + grouped + pattern.suffix;
  }

  // A price as a page gave it to the cart (data-price, "1234.50"), written as the pages show it.
  function shownMoney(shown) {
    if (!pattern) return config.money + shown;
    return written(Math.round(Number(shown) * Math.pow(10, pattern.digits)), pattern.digits);
  }

  // How many of an article the cart may hold: its counted stock (0 when sold out), else any.
  function onHand(article) {
    if (article.available === false) return 0;
    return Number.isInteger(article.stock) ? Math.min(article.stock, MAX_QTY) : MAX_QTY;
  }

  // The stored lines against the price list: each line gets its article, lines of articles no
  // longer sold go (with a notice), and so do repeated keys. A line of an article sold out since
  // stays in the cart, shown as sold out, but is left out of the checkout; one above the stock
  // counted now is brought down to it.
  function priced(lines, notices, soldOut) {
    var seen = {};
    var kept = [];
    lines.forEach(function (l) {
      if (!l.key) l.key = keyOfSku(l.sku);
      var article = data.articles[l.key];
      if (!Object.prototype.hasOwnProperty.call(data.articles, l.key) ||
          (l.sku && article.sku !== l.sku)) {
        notices.push(say("{name} is no longer sold and was removed from your cart.",
                         { name: l.name || say("An item") }));
        return;
      }
      if (seen[l.key]) return;
      seen[l.key] = true;
      var most = onHand(article);
      if (most === 0) {
        if (soldOut) soldOut.push({ line: l, article: article });
        return;
      }
      if (l.qty > most) {
        l.qty = most;
        notices.push(say("Only {n} of {name} left: the quantity is now {n}.",
                         { n: most, name: article.name }));
      }
      kept.push({ line: l, article: article });
    });
    return kept;
  }

  function keyOfSku(sku) {
    var keys = Object.keys(data.articles);
    for (var i = 0; i < keys.length; ++i) if (data.articles[keys[i]].sku === sku) return keys[i];
    return "";
  }

  function international() {
    return readStore(shipKey, "domestic") === "international";
  }

  // PayPal's rule: the first unit at the one-unit rate, each further unit at the "more" rate.
  function lineShipping(p, abroad) {
    var rates = p.article.ship;
    if (!rates) return null;
    var first = abroad ? rates[2] : rates[0];
    var more = abroad ? rates[3] : rates[1];
    return first + more * (p.line.qty - 1);
  }

  function totals(pricedLines, abroad) {
    var t = { subtotal: 0, shipping: 0, unknownShipping: false, taxable: false, weight: 0,
              physical: false };
    pricedLines.forEach(function (p) {
      t.subtotal += p.article.price * p.line.qty;
      var ship = lineShipping(p, abroad);
      if (ship === null) t.unknownShipping = true;
      else t.shipping += ship;
      if (!p.article.nonTaxable) t.taxable = true;
      t.weight += p.article.weight * p.line.qty;
      if (p.article.itemCount !== 0) t.physical = true;
    });
    t.total = t.subtotal + t.shipping;
    return t;
  }

  function shippingText(t) {
    if (t.unknownShipping && !t.shipping) return say("Shipping calculated at checkout");
    return t.unknownShipping ? say("{amount} + calculated at checkout", { amount: money(t.shipping) })
                            : money(t.shipping);
  }

  function destinationNames() {
    return data.shipFrom ? [data.shipFromName || data.shipFrom, say("Elsewhere")]
                         : [say("Domestic"), say("International")];
  }

  // The order's reference: date and time, and four random letters (20261212-1530-KQWZ).
  function orderReference() {
    var now = new Date();
    function two(n) { return (n < 10 ? "0" : "") + n; }
    var letters = "";
    var random = new Uint32Array(4);
    if (window.crypto && window.crypto.getRandomValues) window.crypto.getRandomValues(random);
    else for (var i = 0; i < 4; ++i) random[i] = Math.floor(Math.random() * 26);
    for (var k = 0; k < 4; ++k) letters += String.fromCharCode(65 + random[k] % 26);
    return now.getFullYear() + two(now.getMonth() + 1) + two(now.getDate()) + "-" +
      two(now.getHours()) + two(now.getMinutes()) + "-" + letters;
  }

  function weightText(weight) {
    return String(Math.round(weight * 1000) / 1000);
  }

  // ---- The cart page ----

  function addressOf(page) {
    return new URL(page, location.href).href;
  }

  function hidden(form, name, value) {
    var input = element("input");
    input.type = "hidden";
    input.name = name;
    input.value = value;
    form.appendChild(input);
  }

  // PayPal's cart upload: the whole cart in one post, lines numbered from 1, every amount from
  // the price list.
  function payPalForm(page) {
    var form = element("form", "checkout");
    form.method = "post";
    form.action = config.paypal;
    form.acceptCharset = "utf-8";
    var button = element("button", "", say("Check out"));
    button.type = "submit";
    form.appendChild(button);
    form.addEventListener("submit", function (event) {
      var current = priced(load(), []);
      if (!current.length) {  // emptied in another tab meanwhile
        event.preventDefault();
        renderCart(page);
        return;
      }
      var abroad = international();
      var t = totals(current, abroad);
      form.querySelectorAll("input").forEach(function (i) { i.remove(); });
      hidden(form, "cmd", "_cart");
      hidden(form, "upload", "1");
      hidden(form, "business", config.account);
      hidden(form, "currency_code", config.currency);
      hidden(form, "charset", "utf-8");
      hidden(form, "return", addressOf("thanks.html"));
      hidden(form, "cancel_return", addressOf("cart.html"));
      hidden(form, "invoice", orderReference());
      hidden(form, "no_shipping", t.physical ? "2" : "1");
      if (t.weight > 0) {
        hidden(form, "weight_cart", weightText(t.weight));
        hidden(form, "weight_unit", data.weightUnit);
      }
      current.forEach(function (p, i) {
        var n = String(i + 1);
        hidden(form, "item_name_" + n, p.article.name.slice(0, 127));
        hidden(form, "item_number_" + n, p.article.sku.slice(0, 127));
        hidden(form, "amount_" + n, amount(p.article.price));
        hidden(form, "quantity_" + n, String(p.line.qty));
        if (p.article.ship) {
          hidden(form, "shipping_" + n, amount(abroad ? p.article.ship[2] : p.article.ship[0]));
          hidden(form, "shipping2_" + n, amount(abroad ? p.article.ship[3] : p.article.ship[1]));
        }
        if (p.article.nonTaxable) hidden(form, "tax_" + n, "0");
      });
    });
    form.appendChild(element("p", "checkout-note",
      say("You pay on PayPal's secure pages, where tax and any shipping not shown here are added.")));
    return form;
  }

  function field(form, name, label, kind, required, autocomplete) {
    var id = "cart-" + name;
    var box = element("div", "cart-field");
    var text = element("label", "", required ? say(label) : say("{label} (optional)", { label: say(label) }));
    text.htmlFor = id;
    var input = element(kind === "textarea" ? "textarea" : "input");
    if (kind !== "textarea") input.type = kind;
    else input.rows = 3;
    input.id = id;
    input.name = name;
    input.required = required;
    input.maxLength = kind === "textarea" ? 500 : 120;
    if (autocomplete) input.autocomplete = autocomplete;
    box.appendChild(text);
    box.appendChild(input);
    form.appendChild(box);
    return input;
  }

  function orderLine(p, abroad, nameLimit) {
    var name = p.article.name;
    if (name.length > nameLimit) name = name.slice(0, Math.max(0, nameLimit - 1)) + "\u2026";
    var ship = lineShipping(p, abroad);
    return "- " + p.article.sku + (name ? " " + name : "") + ": " + p.line.qty + " x " +
      money(p.article.price) + " = " + money(p.article.price * p.line.qty) + ", " +
      say("shipping {amount}", { amount: ship === null ? say("to be calculated") : money(ship) });
  }

  function orderText(reference, current, abroad, shopper, nameLimit) {
    var t = totals(current, abroad);
    var later = say("to be calculated");
    var text = [orderSubject(reference), ""];
    current.forEach(function (p) { text.push(orderLine(p, abroad, nameLimit)); });
    // A label and its value; the value's further lines line up under its first.
    function row(label, value) {
      var head = say(label) + ": ";
      return head + value.replace(/\r?\n/g, "\r\n" + " ".repeat(head.length));
    }
    text.push("",
      row("Subtotal", money(t.subtotal)),
      row("Shipping", t.unknownShipping && !t.shipping ? later
        : money(t.shipping) + (t.unknownShipping ? " + " + later : "")),
      row("Total", money(t.total) + " (" + config.currency + ")" +
        (t.taxable ? ", " + say("plus tax where applicable") : "")),
      "",
      row("Ship to", destinationNames()[abroad ? 1 : 0]),
      row("Name", shopper.name),
      row("Address", shopper.address),
      row("Country", shopper.country),
      row("Phone", shopper.phone),
      row("Note", shopper.note),
      "");
    return text.join("\r\n");
  }

  function orderSubject(reference) {
    return say("Order {reference} from {store}", { reference: reference, store: config.store });
  }

  function mailto(reference, body) {
    return "mailto:" + config.account + "?subject=" +
      encodeURIComponent(orderSubject(reference)) + "&body=" +
      encodeURIComponent(body);
  }

  // The order as a mailto: address under the mail programs' limit: names are shortened, down to
  // the item numbers alone, until it fits; null when even that is too long.
  function orderMail(reference, current, abroad, shopper) {
    var limits = [Infinity, 60, 40, 24, 12, 0];
    for (var i = 0; i < limits.length; ++i) {
      var address = mailto(reference, orderText(reference, current, abroad, shopper, limits[i]));
      if (address.length < MAIL_LIMIT) return { address: address, shortened: i > 0 };
    }
    return null;
  }

  // Built once, so what the shopper typed survives changes of the lines above it.
  var orderForm = null;

  function emailCheckout(page) {
    if (orderForm) return orderForm;
    var form = orderForm = element("form", "checkout cart-order");
    form.appendChild(element("h2", "", say("Where should we send the order?")));
    var shopper = {
      name: field(form, "name", "Name", "text", true, "name"),
      address: field(form, "address", "Postal address", "textarea", true, "street-address"),
      country: field(form, "country", "Country", "text", true, "country-name"),
      phone: field(form, "phone", "Phone", "tel", false, "tel"),
      note: field(form, "note", "Note", "textarea", false, "")
    };
    var button = element("button", "", say("Check out"));
    button.type = "submit";
    form.appendChild(button);
    var note = element("p", "checkout-note",
      say("Your mail program opens with the order. Send it, and we reply with how to pay."));
    note.setAttribute("role", "status");
    form.appendChild(note);
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      var current = priced(load(), []);
      if (!current.length) return renderCart(page);
      var values = {};
      Object.keys(shopper).forEach(function (k) { values[k] = shopper[k].value.trim(); });
      var reference = orderReference();
      var mail = orderMail(reference, current, international(), values);
      if (!mail) {
        note.textContent = say("This order is too long for one e-mail. Please shorten the note, " +
          "or order in two parts.");
        return;
      }
      location.href = mail.address;
      note.textContent = (mail.shortened
        ? say("The order list was shortened to fit in one e-mail: the item numbers are complete.") + " "
        : "") + say("Your order {reference} is in your mail program. Once you have sent it,",
                    { reference: reference }) + " ";
      var done = element("a", "", say("empty the cart here"));
      done.href = "thanks.html";
      note.appendChild(done);
      note.appendChild(document.createTextNode("."));
    });
    return form;
  }

  function quantityField(line, onChange) {
    var input = element("input");
    input.type = "number";
    input.min = "1";
    input.max = String(line.most || MAX_QTY);
    input.step = "1";
    input.value = String(line.qty);
    input.setAttribute("aria-label", say("Quantity of {name}", { name: line.name }));
    input.addEventListener("change", function () {
      var n = Math.min(allowedQuantity(input.value), line.most || MAX_QTY);
      var corrected = String(n) !== input.value.trim();
      input.value = String(n);
      onChange(n, corrected);
    });
    return input;
  }

  // A cell with the label that a narrow screen shows before it.
  function cell(row, label, className) {
    var td = element("td", className);
    if (label) td.setAttribute("data-label", label);
    row.appendChild(td);
    return td;
  }

  function shippingChoice(page) {
    var names = destinationNames();
    var box = element("fieldset", "cart-ship");
    box.appendChild(element("legend", "", say("Where does the order go?")));
    ["domestic", "international"].forEach(function (value, i) {
      var label = element("label");
      var radio = element("input");
      radio.type = "radio";
      radio.name = "cart-ship";
      radio.value = value;
      radio.checked = (value === "international") === international();
      radio.addEventListener("change", function () {
        writeStore(shipKey, value);
        renderCart(page);
        var chosen = page.querySelector("input[name=cart-ship][value=" + value + "]");
        if (chosen) chosen.focus();
      });
      label.appendChild(radio);
      label.appendChild(document.createTextNode(" " + names[i]));
      box.appendChild(label);
    });
    return box;
  }

  function footRow(table, title, value, className) {
    var row = table.tFoot.insertRow();
    var label = element("th", "", title);
    label.scope = "row";
    label.colSpan = 4;
    row.appendChild(label);
    var td = element("td", "cart-money " + (className || ""));
    if (typeof value === "string") td.textContent = value;
    else td.appendChild(value);
    row.appendChild(td);
    row.appendChild(element("td"));
    return td;
  }

  function renderCart(page, notices) {
    notices = notices || [];
    page.textContent = "";
    if (!data || !data.articles) {
      page.appendChild(element("p", "notice", say("The cart cannot show prices: this store's " +
        "price list (cart-data.js) is missing. Please tell us.")));
      return;
    }
    var stored = load();
    var soldOut = [];
    var current = priced(stored, notices, soldOut);
    var keep = current.concat(soldOut).map(function (p) { return p.line; });
    if (keep.length !== stored.length || notices.length) save(keep);
    soldOut.forEach(function (p) {
      notices.push(say("Sold out: {name} is left out of your order.", { name: p.article.name }));
    });
    if (notices.length) {
      var list = element("ul", "notice cart-notices");
      list.setAttribute("role", "status");
      notices.forEach(function (n) { list.appendChild(element("li", "", n)); });
      page.appendChild(list);
    }
    if (!current.length) {
      page.appendChild(element("p", "cart-empty", say("Your cart is empty.")));
      var back = element("a", "", say("Continue shopping"));
      back.href = "index.html";
      page.appendChild(element("p")).appendChild(back);
      return;
    }
    var abroad = international();
    if (current.some(function (p) { return p.article.ship; })) page.appendChild(shippingChoice(page));
    var table = element("table", "cart-lines");
    var head = table.createTHead().insertRow();
    ["Item", "Price", "Quantity", "Shipping", "Total", ""].forEach(function (title) {
      var th = element("th", "", title && say(title));
      th.scope = "col";
      head.appendChild(th);
    });
    var body = table.createTBody();
    current.forEach(function (p) {
      var line = p.line;
      var row = body.insertRow();
      var name = cell(row, "", "cart-item");
      var link = element("a", "", p.article.name);
      link.href = /^[\w.\-]+\.html$/.test(p.article.page) ? p.article.page : "index.html";
      name.appendChild(link);
      name.appendChild(element("span", "sku", say("Item no.") + " " + p.article.sku));
      if (line.shown && line.shown !== amount(p.article.price))
        name.appendChild(element("span", "cart-notice",
          say("Price changed from {was} to {now}",
              { was: shownMoney(line.shown), now: money(p.article.price) })));
      cell(row, say("Price"), "cart-money").textContent = money(p.article.price);
      var named = { name: p.article.name, qty: line.qty, most: onHand(p.article) };
      cell(row, say("Quantity")).appendChild(quantityField(named, function (n, corrected) {
        var lines = load();
        var mine = lines.find(function (l) { return l.key === line.key; });
        if (mine) {
          mine.qty = n;
          save(lines);
        }
        renderCart(page, corrected ? [quantityNotice(n)] : []);
        var again = page.querySelector("input[aria-label='" +
          CSS.escape(say("Quantity of {name}", { name: p.article.name })) + "']");
        if (again) again.focus();
      }));
      var ship = lineShipping(p, abroad);
      cell(row, say("Shipping"), ship === null ? "cart-later" : "cart-money").textContent =
        ship === null ? say("Shipping calculated at checkout") : money(ship);
      cell(row, say("Total"), "cart-money").textContent = money(p.article.price * line.qty);
      var remove = element("button", "cart-remove", say("Remove"));
      remove.type = "button";
      remove.setAttribute("aria-label", say("Remove {name}", { name: p.article.name }));
      remove.addEventListener("click", function () {
        save(load().filter(function (l) { return l.key !== line.key; }));
        renderCart(page);
        var heading = document.querySelector("h1");
        if (heading) { heading.tabIndex = -1; heading.focus(); }
      });
      cell(row, "").appendChild(remove);
    });
    table.createTFoot();
    var t = totals(current, abroad);
    footRow(table, say("Subtotal"), money(t.subtotal), "cart-subtotal");
    footRow(table, say("Shipping"), shippingText(t), "cart-shipping");
    var total = element("span", "", money(t.total));
    if (t.taxable) {
      var wrap = element("span");
      wrap.appendChild(total);
      wrap.appendChild(element("span", "cart-tax", " " + say("plus tax where applicable")));
      total = wrap;
    }
    footRow(table, say("Total"), total, "cart-total");
    page.appendChild(table);
    if (config.checkout === "paypal") page.appendChild(payPalForm(page));
    else if (config.checkout === "email") page.appendChild(emailCheckout(page));
  }

  // ---- Start ----

  function start() {
    var lines = load();
    if (document.querySelector("[data-cart-clear]")) {
      lines = [];
      save(lines);
    }
    showCount(lines);
    document.querySelectorAll("form[data-cart-add]").forEach(setUpAddForm);
    document.querySelectorAll("select[data-cart-variant]").forEach(setUpVariantChoice);
    var page = document.querySelector("[data-cart-page]");
    if (page) renderCart(page);
    // Another tab changed the cart.
    window.addEventListener("storage", function (event) {
      if (event.key !== storageKey && event.key !== shipKey) return;
      showCount(load());
      if (page) renderCart(page);
    });
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})();
