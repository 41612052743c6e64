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
const VARIANT_ITEM = "1765401001";  // Sencha, with variants
const PLAIN_ITEM = "1765401002";    // Gyokuro, without; renamed below
const ODD_NAME = 'Gyokuro "Kin" <Tokujō> & Co';
const ODD_SKU = 'GT-GYO&<"ō">';

const tmp = fs.mkdtempSync(path.join(os.tmpdir(), "marlix-cart-"));
const recorded = path.join(tmp, "posts.jsonl");

// The sample catalog with the given template and checkout, generated into tmp/NAME/output.
function generate(name, template, checkout) {
  const folder = path.join(tmp, name);
  fs.mkdirSync(path.join(folder, "output"), { recursive: true });
  fs.cpSync(path.join(root, "Catalogs/Sample/data"), path.join(folder, "data"), { recursive: true });
  let info = fs.readFileSync(path.join(root, "Catalogs/Sample/info"), "utf8");
  info = info.replace(/^Template=.*$/m, `Template=${template}`)
    .replace(/^(WelcomeMsg=.*\r\n)/m, `$1Checkout=${checkout}\r\nCheckoutAccount=${ACCOUNT}\r\nCurrency=EUR\r\n`)
    .replace(/^ISKU=GT-GYO$/m, `ISKU=${ODD_SKU}`)
    .replace(/^IName=Gyokuro$/m, `IName=${ODD_NAME}`);
  fs.writeFileSync(path.join(folder, "info"), info);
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

// The fields of a recorded post, in order, as [name, value] pairs.
function fields(post) {
  assert.equal(post.type, "application/x-www-form-urlencoded");
  return [...new URLSearchParams(post.body)];
}

async function cartLinkText(page) {
  return page.$eval("[data-cart-link]", (a) => (a.hidden ? "(hidden)" : a.textContent));
}

async function addToCart(page, url, choose) {
  await page.goto(url);
  if (choose) await choose(page);
  await page.click("form[data-cart-add] button[type=submit]");
  await page.waitForSelector("[data-cart-status] a");
}

// Sencha 100 g twice and the oddly named Gyokuro once: "Cart (3)".
async function fillCart(page, pageUrl) {
  await addToCart(page, pageUrl(`item${VARIANT_ITEM}.html`), async (p) => {
    await p.select("select[data-cart-variant]", "GT-SEN-100");
    assert.equal(await p.$eval("[data-cart-price]", (e) => e.textContent), "$15.00");
    await p.select("select[data-cart-qty]", "2");
  });
  await addToCart(page, pageUrl(`item${PLAIN_ITEM}.html`));
  assert.equal(await cartLinkText(page), "Cart (3)");
}

const { server, port } = await startRecorder();
const payPalUrl = `http://127.0.0.1:${port}/cgi-bin/webscr`;
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
  headless: true,
  args: ["--no-sandbox", "--disable-gpu"],
});

try {
  // ---- PayPal: the whole cart in one post ----
  {
    const pageUrl = generate("PayPal", "Modern", "paypal");
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 900 });
    await fillCart(page, pageUrl);

    await page.click("[data-cart-link]");
    await page.waitForSelector("[data-cart-page] table");
    assert.equal(page.url(), pageUrl("cart.html"));
    assert.equal(await page.$eval(".cart-lines tfoot td.cart-money", (e) => e.textContent), "$54.00");

    await Promise.all([page.waitForNavigation(), page.click("::-p-text(Check out)")]);
    const post = await waitFor(() => posts()[0], "the PayPal post");
    assert.equal(post.path, "/cgi-bin/webscr");
    assert.deepEqual(fields(post), [
      ["cmd", "_cart"],
      ["upload", "1"],
      ["business", ACCOUNT],
      ["currency_code", "EUR"],
      ["charset", "utf-8"],
      ["return", pageUrl("thanks.html")],
      ["cancel_return", pageUrl("cart.html")],
      ["item_name_1", "Sencha 100 g"],
      ["item_number_1", "GT-SEN-100"],
      ["amount_1", "15.00"],
      ["quantity_1", "2"],
      ["item_name_2", ODD_NAME],
      ["item_number_2", ODD_SKU],
      ["amount_2", "24.00"],
      ["quantity_2", "1"],
    ]);
    // Non-ASCII letters travel as UTF-8, as charset=utf-8 tells PayPal.
    assert.match(post.body, /Tokuj%C5%8D/);

    // Coming back from PayPal after paying empties the cart.
    await page.goto(pageUrl("thanks.html"));
    assert.equal(await cartLinkText(page), "Cart (0)");

    // ---- The cart on a phone: change a quantity, remove a line ----
    await page.setViewport({ width: 390, height: 844 });
    await fillCart(page, pageUrl);
    await page.goto(pageUrl("cart.html"));
    await page.waitForSelector("[data-cart-page] table");
    const quantity = "input[aria-label='Quantity of Sencha 100 g']";
    await page.$eval(quantity, (i) => { i.value = "4"; i.dispatchEvent(new Event("change")); });
    assert.equal(await page.$eval(".cart-lines tfoot td.cart-money", (e) => e.textContent), "$84.00");
    assert.equal(await cartLinkText(page), "Cart (5)");
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 390, `the cart page is ${width} px wide on a 390 px screen`);
    const button = await page.$eval("::-p-text(Check out)", (b) => b.getBoundingClientRect().right);
    assert.ok(button <= 390, "Check out stays on the screen");
    await page.click(`button[aria-label='Remove ${ODD_NAME}']`);
    assert.equal(await page.$$eval(".cart-lines tbody tr", (rows) => rows.length), 1);
    assert.equal(await cartLinkText(page), "Cart (4)");
    assert.equal(await page.$eval(".cart-lines tfoot td.cart-money", (e) => e.textContent), "$60.00");
    await page.click("button[aria-label='Remove Sencha 100 g']");
    assert.equal(await page.$eval(".cart-empty", (e) => e.textContent), "Your cart is empty.");
    await page.close();
  }

  // ---- E-mail: the order in a mailto: message ----
  {
    const pageUrl = generate("Email", "Modern", "email");
    const page = await browser.newPage();
    await fillCart(page, pageUrl);
    await page.goto(pageUrl("cart.html"));
    const cdp = await page.createCDPSession();
    await cdp.send("Page.enable");
    const opened = new Promise((resolve) =>
      cdp.on("Page.frameRequestedNavigation", (e) => e.url.startsWith("mailto:") && resolve(e.url)));
    await page.click("::-p-text(Check out)");
    const mail = new URL(await opened);
    assert.equal(mail.pathname, ACCOUNT);
    assert.equal(mail.searchParams.get("subject"), "Order from Harbour Tea Co.");
    // Spaces travel as %20, which mail programs read as spaces (a "+" would stay a plus).
    assert.doesNotMatch(mail.search, /\+/);
    assert.equal(decodeURIComponent(mail.search.split("&body=")[1]), [
      "Order from Harbour Tea Co.",
      "",
      "- GT-SEN-100 Sencha 100 g: 2 x $15.00 = $30.00",
      `- ${ODD_SKU} ${ODD_NAME}: 1 x $24.00 = $24.00`,
      "",
      "Total: $54.00 (EUR), before shipping",
      "",
      "Please send the order to:",
      "Name: ",
      "Address: ",
      "",
      "Phone: ",
      "",
    ].join("\r\n"));
    await page.close();
  }

  // ---- Classic: PayPal's own cart, one plain form per article; or an e-mail per article ----
  {
    const pageUrl = generate("Classic", "Classic", "paypal");
    const page = await browser.newPage();
    const before = posts().length;
    await page.goto(pageUrl(`item${PLAIN_ITEM}.html`));
    await Promise.all([page.waitForNavigation(), page.click("::-p-text(Add to cart)")]);
    const post = await waitFor(() => posts()[before], "the Classic post");
    assert.deepEqual(Object.fromEntries(fields(post)), {
      cmd: "_cart", add: "1", business: ACCOUNT, currency_code: "EUR", charset: "utf-8",
      item_name: ODD_NAME, item_number: ODD_SKU, amount: "24.00", quantity: "1",
    });

    // E-mail: a prepared message per article, its texts encoded for the mailto: address.
    const mailUrl = generate("ClassicEmail", "Classic", "email");
    await page.goto(mailUrl(`item${PLAIN_ITEM}.html`));
    const mail = new URL(await page.$eval("::-p-text(Order by e-mail)", (a) => a.href));
    assert.equal(mail.pathname, ACCOUNT);
    const [subject, body] = mail.search.slice(1).split("&").map((p) => decodeURIComponent(p.split("=")[1]));
    assert.equal(subject, `Order ${ODD_SKU}`);
    assert.equal(body, `Please send me:\r\n1 x ${ODD_SKU} ${ODD_NAME} at $24.00\r\n\r\nName:\r\nAddress:\r\n`);
    await page.close();
  }
  console.log("The cart works in Chromium: PayPal, e-mail and Classic checkouts.");
} finally {
  await browser.close();
  server.kill();
  fs.rmSync(tmp, { recursive: true, force: true });
}
