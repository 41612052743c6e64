// Stock, sale prices and the gallery of the shipped stores in a real browser: the sample catalog
// (Darjeeling First Flush has 3 left, Chamomile is sold out, the Glass Teapot is on sale) with two more pictures
// of the Glass Teapot, generated with PayPal checkout and opened from file:// in headless Chromium.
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

const LOW = "1765401102";       // Darjeeling First Flush: 3 left
const SOLD_OUT = "1765401202";  // Chamomile
const SALE = "1765401402";      // Glass Teapot: 28.00, was 35.00

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "marlix-stock-"));

function generate(template) {
  const folder = path.join(tmp, template);
  fs.mkdirSync(path.join(folder, "output"), { recursive: true });
  fs.cpSync(path.join(root, "Catalogs/Sample/data"), path.join(folder, "data"), { recursive: true });
  for (const [n, from] of [[2, "i1765401401.jpg"], [3, "i1765401403.jpg"]])
    fs.copyFileSync(path.join(folder, "data", from), path.join(folder, "data", `i${SALE}-${n}.jpg`));
  let info = fs.readFileSync(path.join(root, "Catalogs/Sample/info"), "utf8");
  info = info.replace(/^Template=.*$/m, `Template=${template}`)
    .replace(/^(WelcomeMsg=.*\r\n)/m, "$1Checkout=paypal\r\nCheckoutAccount=owner@harbourtea.example\r\nCurrency=EUR\r\n")
    .replace(/^(ICompareAt=35\.000000\r\n)/m, "$1IPicture=From above\r\nIPicture=With tea\r\n");
  fs.writeFileSync(path.join(folder, "info"), info);
  const run = spawnSync(process.env.MARLIX_BIN, ["--home", root, "generate", folder], { encoding: "utf8" });
  assert.equal(run.status, 0, run.stdout + run.stderr);
  return (page) => pathToFileURL(path.join(folder, "output", page)).href;
}

const text = (page, selector) => page.$eval(selector, (e) => e.textContent.trim());
const mainPicture = (page) => page.$eval("[data-gallery-main] img", (img) => img.getAttribute("src"));

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true, args: ["--no-sandbox", "--disable-gpu"],
});
try {
  for (const template of ["Modern", "Classic"]) {
    const pageUrl = generate(template);
    const page = await browser.newPage();

    // Sold out: said so, and "Add to cart" cannot be pressed.
    await page.goto(pageUrl(`item${SOLD_OUT}.html`));
    assert.equal(await text(page, ".stock"), "Sold out", template);
    assert.equal(await page.$eval("::-p-text(Add to cart)", (b) => b.disabled), true, template);

    // On sale: the price beside the struck-through compare-at price and the saving.
    await page.goto(pageUrl(`item${SALE}.html`));
    assert.equal(await text(page, ".price del"), "$35.00", template);
    assert.equal(await text(page, ".price ins"), "$28.00", template);
    assert.equal(await text(page, ".price .saving"), "Save $7.00 (20%)", template);

    // The gallery: a thumbnail shows its picture in the main place, the arrow keys step on.
    assert.equal(await mainPicture(page), `ri${SALE}.jpg`, template);
    await page.click(`[data-gallery] a[href="ri${SALE}-2.jpg"]`);
    assert.equal(await mainPicture(page), `ri${SALE}-2.jpg`, template);
    assert.equal(await page.$eval("[data-gallery-main] img", (img) => img.alt), "From above");
    await page.keyboard.press("ArrowRight");
    assert.equal(await mainPicture(page), `ri${SALE}-3.jpg`, template);
    // The new picture loads after the switch; it must then show.
    await page.waitForFunction(() => document.querySelector("[data-gallery-main] img").complete, { timeout: 5000 });
    assert.equal(await page.$eval("[data-gallery-main] img", (img) => img.naturalWidth > 0), true);

    await page.goto(pageUrl(`item${LOW}.html`));
    assert.equal(await text(page, ".stock"), "Only 3 left", template);
    if (template === "Modern") {
      // The cart takes at most the 3 on hand.
      await page.select("select[data-cart-qty]", "3");
      await page.click("form[data-cart-add] button[type=submit]");
      await page.waitForSelector("[data-cart-status] a");
      await page.select("select[data-cart-qty]", "1");
      await page.click("form[data-cart-add] button[type=submit]");
      assert.equal(await text(page, "[data-cart-status]"), "Only 3 left.");
      assert.equal(await text(page, "[data-cart-count]"), "3");
    }
    await page.close();
  }
  console.log("Stock, sale prices and the gallery work in Chromium: Modern and Classic.");
} finally {
  await browser.close();
  fs.rmSync(tmp, { recursive: true, force: true });
}
