// The shipped stores' checkouts in a real browser: the sample catalog is generated with PayPal
// and with e-mail checkout, opened from file:// in headless Chromium, filled through the pages as
// a shopper would, and what leaves the browser is checked field by field. PayPal's address points
// at a local server that records the post.
//
// Environment: MARLIX_BIN, MARLIX_SOURCE_DIR, PUPPETEER (the puppeteer-core folder), CHROMIUM.

import assert from "node:assert/strict";
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";

const root = process.env.MARLIX_SOURCE_DIR;
const marlix = process.env.MARLIX_BIN;
const puppeteerModule = createRequire(import.meta.url)(process.env.PUPPETEER);
const puppeteer = puppeteerModule.default ?? puppeteerModule;
const here = path.dirname(new URL(import.meta.url).pathname);

const ACCOUNT = "owner@harbourtea.example";
const VARIANT_ITEM = "1765401001";  // Sencha, with variants; flat rates
const PLAIN_ITEM = "1765401002";    // Gyokuro, without; renamed below; flat rates
const UNTAXED_ITEM = "1765401004";  // Genmaicha: not taxed, no flat rates, a quantity box
const ODD_NAME = 'Gyokuro "Kin" <Tokujō> & Co';
const ODD_SKU = 'GT-GYO&<"ō">';
const REFERENCE = /^\d{8}-\d{4}-[A-Z]{4}$/;

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "marlix-cart-"));
const recorded = path.join(tmp, "posts.jsonl");

// Sets `key=value` lines inside one item's block of an `info` text.
function setItem(info, id, values) {
  const start = info.indexOf(`\r\nIID=${id}\r\n`);
  const end = info.indexOf("\r\nIVEND\r\n", start);
  let block = info.slice(start, end);
  for (const [key, value] of Object.entries(values))
    block = block.replace(new RegExp(`\r\n${key}=[^\r]*`), `\r\n${key}=${value}`);
  return info.slice(0, start) + block + info.slice(end);
}

// The sample catalog with the given template and checkout, generated into tmp/NAME/output: two
// items with flat rates (Sencha's variants and Gyokuro) and Genmaicha without them, untaxed.
// `settings` adds settings lines, `edit` changes the info text further.
function generate(name, template, checkout, settings = "", edit = (info) => info) {
  const folder = path.join(tmp, name);
  fs.mkdirSync(path.join(folder, "output"), { recursive: true });
  fs.cpSync(path.join(root, "Catalogs/Sample/data"), path.join(folder, "data"), { recursive: true });
  let info = fs.readFileSync(path.join(root, "Catalogs/Sample/info"), "utf8");
  info = info.replace(/^Template=.*$/m, `Template=${template}`)
    .replace(/^(WelcomeMsg=.*\r\n)/m,
             `$1Checkout=${checkout}\r\nCheckoutAccount=${ACCOUNT}\r\nCurrency=EUR\r\n${settings}`)
    .replace(/^ISKU=GT-GYO$/m, `ISKU=${ODD_SKU}`)
    .replace(/^IName=Gyokuro$/m, `IName=${ODD_NAME}`);
  info = setItem(info, VARIANT_ITEM,
                 { IFS: "4.5", IFSM: "1.25", IIFS: "12", IIFSM: "3.5", IuseFS: "true" });
  info = setItem(info, PLAIN_ITEM, { IFS: "3", IFSM: "1", IIFS: "9.99", IIFSM: "2", IuseFS: "true" });
  info = setItem(info, UNTAXED_ITEM, { Inontax: "true" });
  fs.writeFileSync(path.join(folder, "info"), edit(info));
  const run = spawnSync(marlix, ["--home", root, "generate", folder], {
    encoding: "utf8", env: { ...process.env, MARLIX_PAYPAL_URL: payPalUrl } });
  assert.equal(run.status, 0, run.stdout + run.stderr);
  return (page) => pathToFileURL(path.join(folder, "output", page)).href;
}

function startRecorder() {
  const server = spawn("/usr/bin/python3", [path.join(here, "record_server.py"), recorded],
                       { stdio: ["ignore", "pipe", "inherit"] });
  return new Promise((resolve, reject) => {
    server.stdout.once("data", (data) => resolve({ server, port: parseInt(String(data), 10) }));
    server.once("exit", () => reject(new Error("the recording server did not start")));
  });
}

async function waitFor(check, what) {
  for (let i = 0; i < 100; ++i) {
    const value = check();
    if (value) return value;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error("timed out waiting for " + what);
}

function posts() {
  if (!fs.existsSync(recorded)) return [];
  return fs.readFileSync(recorded, "utf8").trim().split("\n").filter(Boolean).map((l) => JSON.parse(l));
}

// The fields of a recorded post, in order, as [name, value] pairs; the order reference, which
// changes with each order, is checked and shown as "REF".
function fields(post) {
  assert.equal(post.type, "application/x-www-form-urlencoded");
  return [...new URLSearchParams(post.body)].map(([name, value]) => {
    if (name !== "invoice") return [name, value];
    assert.match(value, REFERENCE);
    return [name, "REF"];
  });
}

// Checks out on the cart page and returns the fields PayPal received.
async function checkOut(page) {
  const before = posts().length;
  await Promise.all([page.waitForNavigation(), page.click("::-p-text(Check out)")]);
  return fields(await waitFor(() => posts()[before], "the PayPal post"));
}

// What every PayPal cart upload of this store starts with.
function payPalHead(pageUrl, weight = "0.35") {
  return [
    ["cmd", "_cart"],
    ["upload", "1"],
    ["business", ACCOUNT],
    ["currency_code", "EUR"],
    ["charset", "utf-8"],
    ["return", pageUrl("thanks.html")],
    ["cancel_return", pageUrl("cart.html")],
    ["invoice", "REF"],
    ["no_shipping", "2"],
    ["weight_cart", weight],
    ["weight_unit", "lbs"],
  ];
}

async function cartLinkText(page) {
  return page.$eval("[data-cart-link]", (a) => (a.hidden ? "(hidden)" : a.textContent));
}

async function text(page, selector) {
  return page.$eval(selector, (e) => e.textContent);
}

async function addToCart(page, url, choose) {
  await page.goto(url);
  if (choose) await choose(page);
  await page.click("form[data-cart-add] button[type=submit]");
  await page.waitForSelector("[data-cart-status] a");
}

// Sencha 100 g twice, the oddly named Gyokuro and Genmaicha once: "Cart (4)".
async function fillCart(page, pageUrl) {
  await addToCart(page, pageUrl(`item${VARIANT_ITEM}.html`), async (p) => {
    await p.select("select[data-cart-variant]", "GT-SEN-100");
    assert.equal(await text(p, "[data-cart-price]"), "$15.00");
    await p.select("select[data-cart-qty]", "2");
  });
  await addToCart(page, pageUrl(`item${PLAIN_ITEM}.html`));
  await addToCart(page, pageUrl(`item${UNTAXED_ITEM}.html`));
  assert.equal(await cartLinkText(page), "Cart (4)");
}

// The cart page's lines and totals as text, one string per row.
async function cartRows(page) {
  return page.$$eval(".cart-lines tr", (rows) => rows.map((r) =>
    [...r.children].map((c) => c.textContent.trim()).filter(Boolean).join(" | ")));
}

const { server, port } = await startRecorder();
const payPalUrl = `http://127.0.0.1:${port}/cgi-bin/webscr`;
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu"],
});

try {
  // ---- PayPal: the whole cart in one post, with shipping, tax and weight ----
  {
    const pageUrl = generate("PayPal", "Modern", "paypal");
    const page = await browser.newPage();
    page.on("dialog", () => assert.fail("a script of the shopper's ran"));
    await page.setViewport({ width: 1280, height: 900 });
    await fillCart(page, pageUrl);

    await page.click("[data-cart-link]");
    await page.waitForSelector("[data-cart-page] table");
    assert.equal(page.url(), pageUrl("cart.html"));
    assert.deepEqual(await cartRows(page), [
      "Item | Price | Quantity | Shipping | Total",
      "Sencha 100 gItem no. GT-SEN-100 | $15.00 | $5.75 | $30.00 | Remove",
      `${ODD_NAME}Item no. ${ODD_SKU} | $24.00 | $3.00 | $24.00 | Remove`,
      "GenmaichaItem no. GT-GEN | $7.00 | Shipping calculated at checkout | $7.00 | Remove",
      "Subtotal | $61.00",
      "Shipping | $8.75 + calculated at checkout",
      "Total | $69.75 plus tax where applicable",
    ]);
    const lines = [
      ["item_name_1", "Sencha 100 g"],
      ["item_number_1", "GT-SEN-100"],
      ["amount_1", "15.00"],
      ["quantity_1", "2"],
      ["shipping_1", "4.50"],
      ["shipping2_1", "1.25"],
      ["item_name_2", ODD_NAME],
      ["item_number_2", ODD_SKU],
      ["amount_2", "24.00"],
      ["quantity_2", "1"],
      ["shipping_2", "3.00"],
      ["shipping2_2", "1.00"],
      ["item_name_3", "Genmaicha"],
      ["item_number_3", "GT-GEN"],
      ["amount_3", "7.00"],
      ["quantity_3", "1"],
      ["tax_3", "0"],
    ];
    assert.deepEqual(await checkOut(page), [...payPalHead(pageUrl), ...lines]);
    // Non-ASCII letters travel as UTF-8, as charset=utf-8 tells PayPal.
    assert.match(posts().at(-1).body, /Tokuj%C5%8D/);

    // International: the other rates, per line as PayPal adds them.
    await page.goto(pageUrl("cart.html"));
    await page.click("input[name=cart-ship][value=international]");
    assert.equal(await text(page, ".cart-shipping"), "$25.49 + calculated at checkout");
    assert.equal(await text(page, ".cart-total"), "$86.49 plus tax where applicable");
    const abroad = lines.map(([name, value]) => [name, {
      shipping_1: "12.00", shipping2_1: "3.50", shipping_2: "9.99", shipping2_2: "2.00",
    }[name] ?? value]);
    assert.deepEqual(await checkOut(page), [...payPalHead(pageUrl), ...abroad]);

    // The owner raises a price and publishes: the cart shows and charges the new one.
    generate("PayPal", "Modern", "paypal", "",
             (info) => info.replace("IVariantPrice=15.000000", "IVariantPrice=16.500000"));
    await page.goto(pageUrl("cart.html"));
    assert.equal(await text(page, ".cart-notice"), "Price changed from $15.00 to $16.50");
    await page.click("input[name=cart-ship][value=domestic]");
    const raised = await checkOut(page);
    assert.deepEqual(raised.find(([name]) => name === "amount_1"), ["amount_1", "16.50"]);
    generate("PayPal", "Modern", "paypal");

    // Whatever is written into the browser's storage, the catalog's prices, names and pages go.
    await page.goto(pageUrl("cart.html"));
    await page.evaluate(() => {
      const key = "marlix-cart:" + location.pathname.replace(/[^/]*$/, "");
      localStorage.setItem(key, JSON.stringify([
        { key: "1765401002", sku: 'GT-GYO&<"ō">', name: "<img src=x onerror=alert(1)>",
          shown: "0.01", price: 1, cents: 1, qty: 1e21, page: "javascript:alert(1)" },
        { key: "1765409999", sku: "GT-OLD", name: "Retired Tea", shown: "3.00", qty: 1 },
        // a line kept before the price list existed: found by its SKU
        { sku: "GT-GEN", name: "Genmaicha", page: "item1765401004.html", cents: 1, qty: 2 },
      ]));
    });
    await page.reload();
    await page.waitForSelector("[data-cart-page] table");
    assert.equal(await text(page, ".cart-notices"),
                 "Retired Tea is no longer sold and was removed from your cart.");
    assert.equal(await page.$eval(".cart-item a", (a) => a.href), pageUrl(`item${PLAIN_ITEM}.html`));
    assert.equal(await text(page, ".cart-item a"), ODD_NAME);
    assert.equal(await page.$eval(".cart-lines input", (i) => i.value), "999");
    assert.deepEqual(await checkOut(page), [...payPalHead(pageUrl, "50.15"),
      ["item_name_1", ODD_NAME],
      ["item_number_1", ODD_SKU],
      ["amount_1", "24.00"],
      ["quantity_1", "999"],
      ["shipping_1", "3.00"],
      ["shipping2_1", "1.00"],
      ["item_name_2", "Genmaicha"],
      ["item_number_2", "GT-GEN"],
      ["amount_2", "7.00"],
      ["quantity_2", "2"],
      ["tax_2", "0"],
    ]);

    // Coming back from PayPal after paying empties the cart and says what happens next.
    await page.goto(pageUrl("thanks.html"));
    assert.equal(await cartLinkText(page), "Cart (0)");
    assert.match(await text(page, "[data-cart-clear]"), /PayPal e-mails you a receipt/);

    // ---- The cart on a phone: change a quantity, remove a line ----
    await page.setViewport({ width: 390, height: 844 });
    await fillCart(page, pageUrl);
    await page.goto(pageUrl("cart.html"));
    await page.waitForSelector("[data-cart-page] table");
    const quantity = "input[aria-label='Quantity of Sencha 100 g']";
    await page.$eval(quantity, (i) => { i.value = "4"; i.dispatchEvent(new Event("change")); });
    assert.equal(await text(page, ".cart-subtotal"), "$91.00");
    assert.equal(await cartLinkText(page), "Cart (6)");
    // A quantity outside 1 to 999 becomes the nearest allowed one, with a notice.
    await page.$eval(quantity, (i) => { i.value = "-3"; i.dispatchEvent(new Event("change")); });
    assert.equal(await page.$eval(quantity, (i) => i.value), "1");
    assert.equal(await text(page, ".cart-notices"),
                 "Quantities are whole numbers from 1 to 999: the quantity is now 1.");
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 390, `the cart page is ${width} px wide on a 390 px screen`);
    const button = await page.$eval("::-p-text(Check out)", (b) => b.getBoundingClientRect().right);
    assert.ok(button <= 390, "Check out stays on the screen");
    await page.click(`button[aria-label='Remove ${ODD_NAME}']`);
    assert.equal(await page.$$eval(".cart-lines tbody tr", (rows) => rows.length), 2);
    assert.equal(await cartLinkText(page), "Cart (2)");
    assert.equal(await text(page, ".cart-subtotal"), "$22.00");
    await page.click("button[aria-label='Remove Sencha 100 g']");
    await page.click("button[aria-label='Remove Genmaicha']");
    assert.equal(await text(page, ".cart-empty"), "Your cart is empty.");
    await page.close();
  }

  // ---- E-mail: the order, with the shopper's details, in a mailto: message ----
  {
    const pageUrl = generate("Email", "Modern", "email", "ShipFromCountry=DE\r\n");
    const page = await browser.newPage();
    await fillCart(page, pageUrl);
    await page.goto(pageUrl("cart.html"));
    await page.waitForSelector("[data-cart-page] table");
    assert.deepEqual(await page.$$eval("input[name=cart-ship]", (r) =>
      r.map((i) => i.parentNode.textContent.trim())), ["Germany", "Elsewhere"]);
    const cdp = await page.createCDPSession();
    await cdp.send("Page.enable");
    const opened = [];
    cdp.on("Page.frameRequestedNavigation", (e) => e.url.startsWith("mailto:") && opened.push(e.url));
    // Name, address and country are required.
    await page.click("::-p-text(Check out)");
    assert.equal(await page.$eval(".cart-order", (f) => f.checkValidity()), false);
    await page.type("#cart-name", "Ada Lovelace");
    await page.type("#cart-address", "12 Harbour Road\nKiel");
    await page.type("#cart-country", "Germany");
    await page.type("#cart-note", "Please ring twice");
    await page.click("::-p-text(Check out)");
    const mail = new URL(await waitFor(() => opened[0], "the mail message"));
    assert.equal(opened.length, 1);
    assert.equal(mail.pathname, ACCOUNT);
    const subject = mail.searchParams.get("subject");
    const reference = subject.split(" ")[1];
    assert.match(reference, REFERENCE);
    assert.equal(subject, `Order ${reference} from Harbour Tea Co.`);
    // Spaces travel as %20, which mail programs read as spaces (a "+" would stay a plus).
    assert.doesNotMatch(mail.search, /\+/);
    assert.equal(decodeURIComponent(mail.search.split("&body=")[1]), [
      `Order ${reference} from Harbour Tea Co.`,
      "",
      "- GT-SEN-100 Sencha 100 g: 2 x $15.00 = $30.00, shipping $5.75",
      `- ${ODD_SKU} ${ODD_NAME}: 1 x $24.00 = $24.00, shipping $3.00`,
      "- GT-GEN Genmaicha: 1 x $7.00 = $7.00, shipping to be calculated",
      "",
      "Subtotal: $61.00",
      "Shipping: $8.75 + to be calculated",
      "Total: $69.75 (EUR), plus tax where applicable",
      "",
      "Ship to: Germany",
      "Name: Ada Lovelace",
      "Address: 12 Harbour Road",
      "         Kiel",
      "Country: Germany",
      "Phone: ",
      "Note: Please ring twice",
      "",
    ].join("\r\n"));
    assert.match(await text(page, ".cart-order .checkout-note"), new RegExp(`Your order ${reference}`));

    // A long order still opens: names are shortened to keep the address under 2,000 characters.
    generate("Email", "Modern", "email", "ShipFromCountry=DE\r\n", (info) =>
      info.replace(/^IName=(Sencha|Genmaicha)\r$/gm, (line, name) =>
        `IName=${name} ${"the finest leaves of the spring harvest ".repeat(20)}\r`));
    await page.goto(pageUrl("cart.html"));
    await page.waitForSelector("[data-cart-page] table");
    await page.type("#cart-name", "Ada Lovelace");
    await page.type("#cart-address", "12 Harbour Road");
    await page.type("#cart-country", "Germany");
    await page.click("::-p-text(Check out)");
    const long = await waitFor(() => opened[1], "the long mail message");
    assert.ok(long.length < 2000, `the mailto: address is ${long.length} characters long`);
    assert.match(decodeURIComponent(long), /- GT-GEN Genmaicha the finest.{0,60}\u2026: 1 x \$7\.00/);
    assert.match(await text(page, ".cart-order .checkout-note"), /^The order list was shortened/);
    await page.close();
  }

  // ---- Classic: the same cart in its own look; without script, one form per article ----
  {
    const pageUrl = generate("Classic", "Classic", "paypal");
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844 });
    await fillCart(page, pageUrl);
    await page.goto(pageUrl("cart.html"));
    await page.waitForSelector("[data-cart-page] table");
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 390, `Classic's cart page is ${width} px wide on a 390 px screen`);
    assert.equal(await text(page, ".cart-total"), "$69.75 plus tax where applicable");
    const fieldsPosted = await checkOut(page);
    assert.equal(fieldsPosted.length, 11 + 17);
    assert.deepEqual(fieldsPosted.slice(0, 11), payPalHead(pageUrl));
    await page.close();

    // Without script: PayPal's own cart, a form per article and destination, with the same
    // rates, tax mark and weight.
    const plain = await browser.newPage();
    await plain.setJavaScriptEnabled(false);
    const before = posts().length;
    await plain.goto(pageUrl(`item${PLAIN_ITEM}.html`));
    assert.equal(await plain.$$eval("form[action*='webscr'] button", (b) =>
      b.filter((x) => x.textContent === "Add to cart").length), 2);
    await Promise.all([plain.waitForNavigation(), plain.click("form[action*='webscr'] button")]);
    const post = await waitFor(() => posts()[before], "the Classic post");
    assert.deepEqual(fields(post), [
      ["cmd", "_cart"], ["add", "1"], ["business", ACCOUNT], ["currency_code", "EUR"],
      ["charset", "utf-8"], ["item_name", ODD_NAME], ["item_number", ODD_SKU], ["amount", "24.00"],
      ["quantity", "1"], ["weight", "0.05"], ["weight_unit", "lbs"], ["shipping", "3.00"],
      ["shipping2", "1.00"],
    ]);
    await plain.goto(pageUrl(`item${UNTAXED_ITEM}.html`));
    const untaxed = await plain.$$eval("form[action*='webscr'] input", (i) =>
      i.map((x) => x.name + "=" + x.value));
    assert.ok(untaxed.includes("tax=0") && !untaxed.some((f) => f.startsWith("shipping")));

    // E-mail: a prepared message per article, its texts encoded for the mailto: address.
    const mailUrl = generate("ClassicEmail", "Classic", "email");
    await plain.goto(mailUrl(`item${PLAIN_ITEM}.html`));
    const mail = new URL(await plain.$eval("::-p-text(Order by e-mail)", (a) => a.href));
    assert.equal(mail.pathname, ACCOUNT);
    const [subject, body] = mail.search.slice(1).split("&").map((p) => decodeURIComponent(p.split("=")[1]));
    assert.equal(subject, `Order ${ODD_SKU}`);
    assert.equal(body, `Please send me:\r\n1 x ${ODD_SKU} ${ODD_NAME} at $24.00\r\n\r\nName:\r\nAddress:\r\n`);
    await plain.close();
  }
  console.log("The cart works in Chromium: PayPal, e-mail and Classic checkouts.");
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(tmp, { recursive: true, force: true });
}
