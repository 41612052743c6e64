// The shipped stores as a shopper on a phone sees them, in headless Chromium at 390 by 844: the
// buy box on the first screen, the header, the menu, cards, search, sorting and the second page
// of a category. The sample catalog gets 55 more green teas (60 in the category), an accented
// name and a hostile one, and PayPal checkout.
//
// Environment: MARLIX_BIN, MARLIX_SOURCE_DIR, PUPPETEER (the puppeteer-core folder), CHROMIUM.

import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";

const root = process.env.MARLIX_SOURCE_DIR;
const puppeteerModule = createRequire(import.meta.url)(process.env.PUPPETEER);
const puppeteer = puppeteerModule.default ?? puppeteerModule;

const GREEN = "1765400110";     // Green Tea, below Tea
const VARIANTS = "1765401001";  // Sencha: a picture and three variants
const ACCENTED = "1765401003";  // Jasmine Pearls, renamed
const HOSTILE = "1765401002";   // Gyokuro, renamed
const ACCENTED_NAME = "Jasmin Café Crème";
const HOSTILE_NAME = '<img src=x onerror="window.pwned=1">Gyokuro';
const ADDED = 55;

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "marlix-storefront-"));

// The sample's info with ADDED more items in Green Tea: "Green Tea 01" … at rising prices.
function editedInfo(template) {
  let info = fs.readFileSync(path.join(root, "Catalogs/Sample/info"), "utf8");
  info = info.replace(/^Template=.*$/m, `Template=${template}`)
    .replace(/^(WelcomeMsg=.*\r\n)/m, "$1Checkout=paypal\r\nCheckoutAccount=owner@harbourtea.example\r\n")
    .replace(/^IName=Jasmine Pearls$/m, `IName=${ACCENTED_NAME}`)
    .replace(/^IName=Gyokuro$/m, `IName=${HOSTILE_NAME}`);
  const ids = Array.from({ length: ADDED }, (_, i) => String(1765409000 + i));
  info = info.replace(new RegExp(`(CID=${GREEN}\\r\\n(?:C[^\\r]*\\r\\n)*?)CNumItems=(\\d+)\\r\\n`),
                      (all, head, n) => `${head}CNumItems=${Number(n) + ADDED}\r\n${ids.join("\r\n")}\r\n`);
  info = info.replace(/^NumItems=(\d+)$/m, (all, n) => `NumItems=${Number(n) + ADDED}`);
  const start = info.indexOf("\r\nIID=1765401004\r\n") + 2;
  const block = info.slice(start, info.indexOf("IVEND\r\n", start) + 7);
  const blocks = ids.map((id, i) => block
    .replace(/^IID=.*$/m, `IID=${id}`)
    .replace(/^ISKU=.*$/m, `ISKU=GT-X${i}`)
    .replace(/^IName=.*$/m, `IName=Green Tea ${String(i + 1).padStart(2, "0")}`)
    .replace(/^IPrice=.*$/m, `IPrice=${(100 - i).toFixed(6)}`));
  const end = info.lastIndexOf("IVEND\r\n") + 7;
  return info.slice(0, end) + blocks.join("") + info.slice(end);
}

function generate(template) {
  const folder = path.join(tmp, template);
  fs.mkdirSync(path.join(folder, "output"), { recursive: true });
  fs.cpSync(path.join(root, "Catalogs/Sample/data"), path.join(folder, "data"), { recursive: true });
  fs.writeFileSync(path.join(folder, "info"), editedInfo(template));
  const run = spawnSync(process.env.MARLIX_BIN, ["--home", root, "generate", folder], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stdout + run.stderr);
  return (page) => pathToFileURL(path.join(folder, "output", page)).href;
}

const box = (page, selector) => page.$eval(selector, (e) => {
  const r = e.getBoundingClientRect();
  return { top: r.top, bottom: r.bottom, width: r.width, height: r.height };
});
const texts = (page, selector) => page.$$eval(selector, (list) => list.map((e) => e.textContent.trim()));

// Layout shifts since the page started, as the browser reports them.
async function layoutShift(page) {
  return page.evaluate(() => new Promise((resolve) => {
    let sum = 0;
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) if (!entry.hadRecentInput) sum += entry.value;
    }).observe({ type: "layout-shift", buffered: true });
    setTimeout(() => resolve(sum), 300);
  }));
}

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args: ["--no-sandbox", "--disable-gpu"],
  defaultViewport: { width: 390, height: 844 },
});
try {
  for (const template of ["Modern", "Classic"]) {
    const pageUrl = generate(template);
    const page = await browser.newPage();
    await page.setViewport({ width: 390, height: 844 });

    // The buy box on the first screen: picture, name, price, variant choice and "Add to cart",
    // on a phone and on a desktop.
    for (const [width, height] of [[390, 844], [1280, 800]]) {
      await page.setViewport({ width, height });
      await page.goto(pageUrl(`item${VARIANTS}.html`), { waitUntil: "load" });
      for (const part of ["[data-gallery-main] img", "h1", "[data-cart-price]", "select[data-cart-variant]",
                          "form[data-cart-add] button[type=submit]"])
        assert.ok((await box(page, part)).bottom <= height, `${template} ${width}: ${part}`);
      assert.equal(await layoutShift(page), 0, `${template} ${width}: layout shift`);
    }
    await page.setViewport({ width: 390, height: 844 });

    // Every price a shopper reads keeps the currency's decimals ("$8.50", never "$8.5"): the
    // variant choice, the chosen variant's price, a search card and the cart.
    const moneyIn = async (selector) => (await texts(page, selector)).join(" ").match(/\$[\d,]+(\.\d+)?/g) || [];
    await page.goto(pageUrl(`item${VARIANTS}.html`), { waitUntil: "load" });
    assert.deepEqual(await moneyIn("select[data-cart-variant] option"), ["$8.50", "$15.00", "$32.00"], template);
    await page.select("select[data-cart-variant]", "GT-SEN-50");
    assert.deepEqual(await moneyIn("[data-cart-price]"), ["$8.50"], template);
    await page.click("form[data-cart-add] button[type=submit]");
    await page.goto(pageUrl("search.html") + "?q=sencha", { waitUntil: "load" });
    await page.waitForFunction(() => document.querySelector("[data-search-results] ul.cards > li"));
    assert.equal((await texts(page, "[data-search-results] .price"))[0], "from $8.50", template);
    await page.goto(pageUrl("cart.html"), { waitUntil: "load" });
    await page.waitForFunction(() => /\$/.test(document.querySelector("[data-cart-page]").textContent));
    const inCart = await moneyIn("[data-cart-page]");
    assert.ok(inCart.includes("$8.50") && inCart.every((p) => /\.\d\d$/.test(p)), `${template}: ${inCart}`);
    await page.evaluate(() => localStorage.clear());

    // The header: the menu button, a search box that asks search.html, and the cart. Modern's
    // stays at the top, at most 64 pixels tall.
    await page.goto(pageUrl(`cat${GREEN}.html`), { waitUntil: "load" });
    assert.ok(await page.$("header details > summary"), template);
    assert.ok(await page.$("header form[action='search.html'][method=get] input[name=q]"), template);
    assert.equal((await texts(page, "header [data-cart-link]"))[0].replace(/\s+/g, " "), "Cart (0)");
    if (template === "Modern") {
      assert.ok((await box(page, "header")).height <= 64);
      await page.evaluate(() => window.scrollTo(0, 1500));
      await page.waitForFunction(() => window.scrollY > 1000);
      assert.equal((await box(page, "header")).top, 0);
    }

    // The menu: the top level and the page's branch (Tea's sub-categories), not Teaware's.
    const menu = await texts(page, "header nav a");
    assert.deepEqual(menu, ["Home", "Tea", "Green Tea", "Black Tea", "Herbal Infusions", "Teaware"], template);
    assert.ok(await page.$("nav.crumbs a[href='index.html']"), template);

    // A card is one link around its picture and name; one without a picture keeps the size.
    const cards = await page.$$eval("ul.cards[data-category] > li", (list) => list.map((li) => ({
      links: li.querySelectorAll("a").length,
      linked: !!li.querySelector("a > .card-pic") && !!li.querySelector("a > h3"),
      bare: !!li.querySelector(".card-pic.none"),
      size: [li.querySelector(".card-pic").offsetWidth, li.querySelector(".card-pic").offsetHeight],
    })));
    assert.equal(cards.length, 24, template);
    assert.ok(cards.every((c) => c.links === 1 && c.linked), template);
    const bare = cards.find((c) => c.bare), pictured = cards.find((c) => !c.bare);
    assert.ok(bare && pictured, template);
    assert.deepEqual(bare.size, pictured.size, template);
    assert.equal(await layoutShift(page), 0, `${template}: category layout shift`);

    // Sorting by price lists the whole category from the search data, 24 cards at a time.
    assert.equal(await page.$eval("[data-sort]", (e) => e.hidden), false, template);
    await page.select("[data-sort] select", "price-up");
    for (const shown of [48, 60]) {
      await page.waitForSelector("[data-more] button");
      await page.click("[data-more] button");
      await page.waitForFunction((n) => document.querySelectorAll("ul.cards[data-category] > li").length === n, {}, shown);
    }
    assert.equal(await page.$("[data-more]"), null, template);
    const prices = await page.evaluate((key) => {
      const shown = [...document.querySelectorAll("ul.cards[data-category] h3")].map((h) => h.textContent);
      const price = {};
      for (const item of window.marlixSearch.items) price[item[1]] = item[5];
      return shown.map((name) => price[name]);
    }, GREEN);
    assert.deepEqual(prices, [...prices].sort((a, b) => a - b), template);
    assert.equal(await page.$eval(".pager", (e) => e.hidden), true, template);

    // Page 2 of the category: the next 24 in name order, with its pager.
    await page.goto(pageUrl(`cat${GREEN}-2.html`), { waitUntil: "load" });
    const second = await texts(page, "ul.cards[data-category] h3");
    assert.equal(second.length, 24, template);
    assert.equal(second[0], "Green Tea 23", template);
    assert.equal(await page.$eval(".pager [aria-current=page]", (e) => e.textContent), "2", template);
    assert.equal(await page.$eval(".pager a[rel=prev]", (e) => e.getAttribute("href")), `cat${GREEN}.html`);

    // Search from the header: accents and case do not count, a name match comes first, and a
    // hostile name shows as text.
    await page.type("header input[name=q]", "CAFE");
    await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
    await page.waitForFunction(() => document.querySelector("[data-search-results] ul.cards > li"));
    assert.deepEqual(await texts(page, "[data-search-results] h3"), [ACCENTED_NAME], template);
    assert.equal(await page.$eval("[data-search-results] a", (a) => a.getAttribute("href")),
                 `item${ACCENTED}.html`);
    await page.goto(pageUrl("search.html") + "?q=gyokuro", { waitUntil: "load" });
    await page.waitForFunction(() => document.querySelector("[data-search-results] ul.cards > li"));
    assert.equal((await texts(page, "[data-search-results] h3"))[0], HOSTILE_NAME, template);
    assert.equal(await page.evaluate(() => window.pwned), undefined, template);
    assert.equal(await page.$("[data-search-results] h3 img"), null, template);
    assert.equal(await page.$eval("[data-search-results] a", (a) => a.getAttribute("href")),
                 `item${HOSTILE}.html`);
    await page.close();
  }
  console.log("The stores work on a phone in Chromium: Modern and Classic.");
} finally {
  await browser.close();
  fs.rmSync(tmp, { recursive: true, force: true });
}
