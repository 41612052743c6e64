// Loads search.html?q=QUERY of each store RUNS times in headless Chromium (served on 127.0.0.1,
// as a published store is) and prints medians:
// reading search-data.js (running its text once more after the page loaded), and the first
// search (search.js's "marlix-search-start" mark to the frame after the first result card).
// Usage: node measure.mjs WORK_FOLDER RUNS (stores in WORK_FOLDER/Modern and WORK_FOLDER/Classic)
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { createRequire } from "node:module";

const [work, runs] = [process.argv[2], Number(process.argv[3] || 9)];
const puppeteerModule = createRequire(import.meta.url)(process.env.PUPPETEER);
const puppeteer = puppeteerModule.default ?? puppeteerModule;
const queries = ["item 5", "thing 77", "zzz", "e"];

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

// In the page before any script: when the data is set, and the frame after the first card.
function watch() {
  let data;
  Object.defineProperty(window, "marlixSearch", {
    configurable: true,
    get: () => data,
    set: (value) => { data = value; window.__dataSet = performance.now(); },
  });
  new MutationObserver((changes, observer) => {
    if (!document.querySelector("[data-search-results] li, [data-search-results] .search-status:not(:empty)")) return;
    if (!document.querySelector("[data-search-results] li") &&
        !/\d|No/.test(document.querySelector(".search-status").textContent)) return;
    observer.disconnect();
    window.__inserted = performance.now();
    requestAnimationFrame(() => setTimeout(() => { window.__shown = performance.now(); }, 0));
  }).observe(document, { childList: true, subtree: true, characterData: true });
}

// The stores' files, as a static web host serves them.
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css" };
const server = http.createServer((request, response) => {
  const file = path.join(work, decodeURIComponent(new URL(request.url, "http://x").pathname));
  if (!file.startsWith(work + path.sep) || !fs.existsSync(file)) return response.writeHead(404).end();
  response.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || "/usr/bin/chromium", headless: true,
  args: ["--no-sandbox", "--disable-gpu"], defaultViewport: { width: 390, height: 844 },
});
try {
  for (const store of ["Modern", "Classic"]) {
    const output = path.join(work, store, "output");
    const size = fs.statSync(path.join(output, "search-data.js")).size;
    console.log(`${store}: search-data.js ${size.toLocaleString("en")} bytes, 10,000 items`);
    console.log(`  ${"query".padEnd(10)} ${"results".padStart(8)} ${"read ms".padStart(8)} ${"search ms".padStart(10)} ${"(to insert)".padStart(12)}`);
    for (const query of queries) {
      const read = [], shown = [], inserted = [];
      let count = 0;
      for (let run = 0; run < runs; ++run) {
        const page = await browser.newPage();
        await page.evaluateOnNewDocument(watch);
        await page.goto(`${origin}/${store}/output/search.html?q=${encodeURIComponent(query)}`,
                        { waitUntil: "load" });
        await page.waitForFunction(() => window.__shown !== undefined, { timeout: 10000 });
        const t = await page.evaluate(() => {
          const start = performance.getEntriesByName("marlix-search-start")[0].startTime;
          return {
            shown: window.__shown - start,
            inserted: window.__inserted - start,
            count: (document.querySelector(".search-status").textContent.match(/\d[\d,.]*/) || ["0"])[0],
          };
        });
        // Reading the data: its text run once more, as the browser reads it with the page.
        read.push(await page.evaluate(async () => {
          const text = await (await fetch("search-data.js")).text();
          const start = performance.now();
          (0, eval)(text);
          return performance.now() - start;
        }));
        shown.push(t.shown);
        inserted.push(t.inserted);
        count = t.count;
        await page.close();
      }
      console.log(`  ${JSON.stringify(query).padEnd(10)} ${String(count).padStart(8)} ${median(read).toFixed(1).padStart(8)} ` +
                  `${median(shown).toFixed(1).padStart(10)} ${median(inserted).toFixed(1).padStart(12)}`);
    }
  }
} finally {
  await browser.close();
  server.close();
}
