/* The store's cart, in plain JavaScript: no framework, nothing fetched from another server.
   It keeps the cart in the browser (localStorage), so it works from file:// and any static host.
   Pages take part through data-cart-* attributes; notes.txt describes them for template authors.

   <script src="cart.js" defer data-checkout data-account data-currency data-money data-paypal
           data-store></script>   the store's settings, on every page
   [data-cart-link]              shown once the script runs (hidden without JavaScript)
   [data-cart-count]             gets the number of units in the cart
   form[data-cart-add]           "Add to cart": data-sku, data-name, data-price on the form, or on
                                 the options of a select[data-cart-variant] inside it; the
                                 quantity comes from [data-cart-qty] (1 without one)
   [data-cart-price]             shows the price of the chosen variant
   [data-cart-status]            says what was added
   [data-cart-page]              the cart page: lines, subtotal and the "Check out" button
   [data-cart-clear]             the page after payment: empties the cart */
(function () {
  "use strict";

  var script = document.currentScript;
  var config = {
    checkout: "vendor", account: "", currency: "USD", money: "$", paypal: "", store: ""
  };
  Object.keys(config).forEach(function (key) {
    if (script && script.hasAttribute("data-" + key)) config[key] = script.getAttribute("data-" + key);
  });

  // One cart per store folder, so two stores on one host keep their own carts.
  var storageKey = "marlix-cart:" + location.pathname.replace(/[^\/]*$/, "");
  var memory = "[]";

  function readStore() {
    try {
      var text = window.localStorage.getItem(storageKey);
      return text === null ? "[]" : text;
    } catch (e) {
      return memory;  // storage switched off: the cart lasts as long as the page
    }
  }

  function writeStore(text) {
    memory = text;
    try { window.localStorage.setItem(storageKey, text); } catch (e) { /* kept in memory */ }
  }

  // Lines as stored, each checked: a damaged entry is dropped rather than sent to a checkout.
  function load() {
    var lines;
    try { lines = JSON.parse(readStore()); } catch (e) { lines = []; }
    if (!Array.isArray(lines)) return [];
    return lines.filter(function (l) {
      return l && typeof l.sku === "string" && typeof l.name === "string" &&
        typeof l.page === "string" && Number.isInteger(l.cents) && l.cents >= 0 &&
        Number.isInteger(l.qty) && l.qty >= 1;
    });
  }

  function save(lines) {
    writeStore(JSON.stringify(lines));
    showCount(lines);
  }

  // Prices are held in cents so that totals add up exactly.
  function toCents(price) {
    var n = parseFloat(price);
    return isFinite(n) && n >= 0 ? Math.round(n * 100) : -1;
  }

  function amount(cents) {
    return (cents / 100).toFixed(2);
  }

  function money(cents) {
    return config.money + amount(cents);
  }

  function units(lines) {
    return lines.reduce(function (sum, l) { return sum + l.qty; }, 0);
  }

  function total(lines) {
    return lines.reduce(function (sum, l) { return sum + l.cents * l.qty; }, 0);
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
    return source && {
      sku: source.getAttribute("data-sku") || "",
      name: source.getAttribute("data-name") || "",
      cents: toCents(source.getAttribute("data-price")),
      // A counted stock is the most the cart takes; none: not counted.
      stock: source.hasAttribute("data-stock") ? parseInt(source.getAttribute("data-stock"), 10) : -1
    };
  }

  function chosenQuantity(form) {
    var field = form.querySelector("[data-cart-qty]");
    var n = field ? parseInt(field.value, 10) : 1;
    return n >= 1 ? n : 0;
  }

  function showChosenPrice(form) {
    var article = chosenArticle(form);
    if (!article || article.cents < 0) return;
    document.querySelectorAll("[data-cart-price]").forEach(function (e) {
      e.textContent = money(article.cents);
    });
  }

  function setUpAddForm(form) {
    var status = form.querySelector("[data-cart-status]");
    form.hidden = false;
    form.addEventListener("submit", function (event) {
      event.preventDefault();
      var article = chosenArticle(form);
      var qty = chosenQuantity(form);
      if (!article || article.cents < 0 || !qty) {
        if (status) status.textContent = "Please choose a quantity of 1 or more.";
        return;
      }
      var lines = load();
      var line = lines.find(function (l) { return l.sku === article.sku && l.name === article.name; });
      if (article.stock >= 0 && (line ? line.qty : 0) + qty > article.stock) {
        if (status) status.textContent = article.stock > 0 ? "Only " + article.stock + " left." : "Sold out";
        return;
      }
      if (line) {
        line.qty += qty;
        line.cents = article.cents;
        line.stock = article.stock;
      } else {
        lines.push({ sku: article.sku, name: article.name, cents: article.cents, qty: qty,
                     stock: article.stock,
                     page: location.pathname.replace(/^.*\//, "") });
      }
      save(lines);
      if (status) {
        status.textContent = "Added to your cart: " + qty + " \u00d7 " + article.name + ". ";
        var view = element("a", "", "View cart");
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

  // PayPal's cart upload: the whole cart in one post, lines numbered from 1.
  function payPalForm(lines) {
    var form = element("form", "checkout");
    form.method = "post";
    form.action = config.paypal;
    form.acceptCharset = "utf-8";
    var button = element("button", "", "Check out");
    button.type = "submit";
    form.appendChild(button);
    form.addEventListener("submit", function (event) {
      var current = load();
      if (!current.length) {  // emptied in another tab meanwhile
        event.preventDefault();
        renderCart(form.parentNode);
        return;
      }
      form.querySelectorAll("input").forEach(function (i) { i.remove(); });
      hidden(form, "cmd", "_cart");
      hidden(form, "upload", "1");
      hidden(form, "business", config.account);
      hidden(form, "currency_code", config.currency);
      hidden(form, "charset", "utf-8");
      hidden(form, "return", addressOf("thanks.html"));
      hidden(form, "cancel_return", addressOf("cart.html"));
      current.forEach(function (l, i) {
        var n = String(i + 1);
        hidden(form, "item_name_" + n, l.name);
        hidden(form, "item_number_" + n, l.sku);
        hidden(form, "amount_" + n, amount(l.cents));
        hidden(form, "quantity_" + n, String(l.qty));
      });
    });
    form.appendChild(element("p", "checkout-note",
      "You pay on PayPal's secure pages, where shipping and tax are added."));
    return form;
  }

  function orderText(lines) {
    var text = ["Order from " + config.store, ""];
    lines.forEach(function (l) {
      text.push("- " + l.sku + " " + l.name + ": " + l.qty + " x " + money(l.cents) + " = " +
                money(l.cents * l.qty));
    });
    text.push("", "Total: " + money(total(lines)) + " (" + config.currency + "), before shipping",
              "", "Please send the order to:", "Name: ", "Address: ", "", "Phone: ", "");
    return text.join("\r\n");
  }

  function mailto(lines) {
    return "mailto:" + config.account + "?subject=" +
      encodeURIComponent("Order from " + config.store) + "&body=" +
      encodeURIComponent(orderText(lines));
  }

  function emailCheckout(lines) {
    var box = element("div", "checkout");
    var button = element("button", "", "Check out");
    button.type = "button";
    var note = element("p", "checkout-note",
      "Your mail program opens with the order. Add your name and address, and send it; " +
      "we reply with the total including shipping and how to pay.");
    note.setAttribute("role", "status");
    button.addEventListener("click", function () {
      location.href = mailto(load());
      note.textContent = "Your order is in your mail program. Once you have sent it, ";
      var done = element("a", "", "empty the cart here");
      done.href = "thanks.html";
      note.appendChild(done);
      note.appendChild(document.createTextNode("."));
    });
    box.appendChild(button);
    box.appendChild(note);
    return box;
  }

  function quantityField(line, onChange) {
    var input = element("input");
    input.type = "number";
    input.min = "1";
    input.step = "1";
    input.value = String(line.qty);
    // The stock counted when the line was added is the most it may hold.
    if (line.stock >= 0) input.max = String(line.stock);
    input.setAttribute("aria-label", "Quantity of " + line.name);
    input.addEventListener("change", function () {
      var n = parseInt(input.value, 10);
      if (!(n >= 1)) n = line.qty;
      if (line.stock >= 0 && n > line.stock) n = line.stock;
      input.value = String(n);
      onChange(n);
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

  function renderCart(page) {
    var lines = load();
    page.textContent = "";
    if (!lines.length) {
      page.appendChild(element("p", "cart-empty", "Your cart is empty."));
      var back = element("a", "", "Continue shopping");
      back.href = "index.html";
      page.appendChild(element("p")).appendChild(back);
      return;
    }
    var table = element("table", "cart-lines");
    var head = table.createTHead().insertRow();
    ["Item", "Price", "Quantity", "Total", ""].forEach(function (title) {
      var th = element("th", "", title);
      th.scope = "col";
      head.appendChild(th);
    });
    var body = table.createTBody();
    var subtotal = element("td", "cart-money", money(total(lines)));
    lines.forEach(function (line, index) {
      var row = body.insertRow();
      var name = cell(row, "", "cart-item");
      var link = element("a", "", line.name);
      link.href = line.page || "index.html";
      name.appendChild(link);
      name.appendChild(element("span", "sku", "Item no. " + line.sku));
      cell(row, "Price", "cart-money").textContent = money(line.cents);
      var lineTotal = element("td", "cart-money", money(line.cents * line.qty));
      cell(row, "Quantity").appendChild(quantityField(line, function (n) {
        var current = load();
        if (!current[index]) return renderCart(page);
        current[index].qty = n;
        save(current);
        lineTotal.textContent = money(line.cents * n);
        subtotal.textContent = money(total(current));
      }));
      lineTotal.setAttribute("data-label", "Total");
      row.appendChild(lineTotal);
      var remove = element("button", "cart-remove", "Remove");
      remove.type = "button";
      remove.setAttribute("aria-label", "Remove " + line.name);
      remove.addEventListener("click", function () {
        var current = load();
        current.splice(index, 1);
        save(current);
        renderCart(page);
        var heading = document.querySelector("h1");
        if (heading) { heading.tabIndex = -1; heading.focus(); }
      });
      cell(row, "").appendChild(remove);
    });
    var foot = table.createTFoot().insertRow();
    var label = element("th", "", "Subtotal");
    label.scope = "row";
    label.colSpan = 3;
    foot.appendChild(label);
    foot.appendChild(subtotal);
    foot.appendChild(element("td"));
    page.appendChild(table);
    if (config.checkout === "paypal") page.appendChild(payPalForm(lines));
    else if (config.checkout === "email") page.appendChild(emailCheckout(lines));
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
      if (event.key !== storageKey) return;
      showCount(load());
      if (page) renderCart(page);
    });
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})();
