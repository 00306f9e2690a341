// The page in a real browser: Debian's headless Chromium, driven by
// playwright-core, on the page opened from its folder. Lines typed, results
// and marked notes read back from the page, Up and Down, the language, the
// digits, a line too long, and that no request leaves the page. A screenshot
// at 320 pixels wide is kept in TOLVANEX_ARTEFACTS.
import assert from "node:assert/strict";
import { mkdirSync, readFileSync } from "node:fs";
import { join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";

import { chromium } from "playwright-core";

const pageDir = resolve(process.env.TOLVANEX_PAGE ?? "build-wasm/page");
const artefacts = resolve(process.env.TOLVANEX_ARTEFACTS ?? "build-wasm/artefacts");
const executablePath = process.env.TOLVANEX_CHROMIUM || "/usr/bin/chromium-headless-shell";
const pageUrl = pathToFileURL(join(pageDir, "index.html")).href;
// The page's own script gives the values to expect: the package is held to
// the native programs by its own tests.
const tolvanex = await import(pathToFileURL(join(pageDir, "../package/index.js")).href);

let browser;
let context;
const requests = [];
const refused = [];

before(async () => {
    browser = await chromium.launch({
        executablePath,
        // Chromium's sandbox cannot start as root.
        args: process.getuid?.() === 0 ? ["--no-sandbox"] : [],
        timeout: 60_000,
    });
    context = await browser.newContext({ viewport: { width: 800, height: 700 }, serviceWorkers: "block" });
    context.on("request", (request) => requests.push(request.url()));
    await context.route("**/*", (route) => {
        const url = route.request().url();
        if (url.startsWith(pathToFileURL(pageDir).href + "/")) return route.continue();
        refused.push(url);
        return route.abort();
    });
});

after(async () => {
    await browser?.close();
});

async function open(page) {
    await page.goto(pageUrl);
    await page.waitForSelector("body[data-ready=true]", { timeout: 30_000 });
}

// Types a line as a person does and presses Enter.
async function enter(page, line) {
    await page.locator("#line").focus();
    await page.keyboard.type(line);
    await page.keyboard.press("Enter");
}

async function shown(page) {
    return {
        result: await page.locator("#result").textContent(),
        typed: await page.locator("#typed").textContent(),
        marked: await page.locator("#typed mark").evaluateAll((marks) =>
            marks.map((m) => m.firstChild.textContent),
        ),
        notes: await page.locator("#notes li").allTextContents(),
    };
}

test("lines, results, res carried and the notes marked in the typed text", async () => {
    const page = await context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(e));
    await open(page);
    assert.equal(await page.locator("#version").textContent(), tolvanex.version);
    // The input is labelled by the console's prompt.
    await page.getByLabel("Enter arithmetic data:").focus();
    assert.equal(await page.evaluate(() => document.activeElement.id), "line");
    assert.equal(await page.locator("#result").getAttribute("aria-live"), "polite");

    await enter(page, "2(1+2)^2-res/4");
    assert.deepEqual(await shown(page), { result: "=18", typed: "2(1+2)^2-res/4", marked: [], notes: [] });
    await enter(page, "res/4");
    assert.equal((await shown(page)).result, "=4.5");
    await enter(page, "3,5+1");
    assert.deepEqual(await shown(page), {
        result: "=4",
        typed: "3,51+1",
        marked: ["3,5"],
        notes: ["Column 1: '3,5' read as 3; ',5' ignored"],
    });
    await enter(page, "1E6+2e2");
    const value = tolvanex.evaluate("1E6+2e2", 4);
    const expected = await shown(page);
    assert.equal(expected.result, `=${tolvanex.format(value, 6)}`);
    assert.deepEqual(expected.marked, ["e"]);
    assert.equal(expected.notes.length, 1);
    assert.match(expected.notes[0], /^Column 6: lower-case 'e' is the constant e/);

    // The digits chosen, as --digits=N.
    await page.locator("#digits").selectOption("17");
    assert.equal((await shown(page)).result, `=${tolvanex.format(value, 17)}`);
    await page.locator("#digits").selectOption("6");

    // The console's refusal of a line longer than it takes, and the longest it takes.
    await enter(page, "1".repeat(1999));
    assert.equal((await shown(page)).result, `=${tolvanex.format(tolvanex.evaluate("1".repeat(1999)), 6)}`);
    await enter(page, "1".repeat(2000));
    assert.equal((await shown(page)).result, "Line too long: a line may hold at most 1999 characters.");
    assert.deepEqual(errors, []);
    await page.close();
});

test("Up and Down through the history, kept by the browser across a reload", async () => {
    const page = await context.newPage();
    await open(page);
    const input = page.locator("#line");
    await input.focus();
    await page.keyboard.type("draft");
    const seen = [];
    for (const key of ["ArrowUp", "ArrowUp", "ArrowUp", "ArrowUp", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown", "ArrowDown"]) {
        await page.keyboard.press(key);
        seen.push(await input.inputValue());
    }
    const [longest, tooLong] = ["1".repeat(1999), "1".repeat(2000)];
    assert.deepEqual(seen, [tooLong, longest, "1E6+2e2", "3,5+1", "1E6+2e2", longest, tooLong, "draft", "draft"]);
    await page.reload();
    await page.waitForSelector("body[data-ready=true]");
    await page.locator("#line").focus();
    for (let i = 0; i < 3; ++i) await page.keyboard.press("ArrowUp");
    assert.equal(await page.locator("#line").inputValue(), "1E6+2e2");
    // Recalled and entered, it is evaluated with res from this page's start.
    await page.keyboard.press("Enter");
    assert.equal((await shown(page)).result, `=${tolvanex.format(tolvanex.evaluate("1E6+2e2"), 6)}`);
    // At most 1000 entries, as the consoles keep: the oldest goes.
    await page.evaluate(() =>
        localStorage.setItem("tolvanex.history", JSON.stringify(Array.from({ length: 1000 }, (_, i) => `${i}`))),
    );
    await page.reload();
    await page.waitForSelector("body[data-ready=true]");
    await enter(page, "last");
    const kept = await page.evaluate(() => JSON.parse(localStorage.getItem("tolvanex.history")));
    assert.deepEqual([kept.length, kept[0], kept[999]], [1000, "1", "last"]);
    await page.close();
});

test("the language: the console's own texts in Portuguese, from the keyboard", async () => {
    const page = await context.newPage();
    await open(page);
    await enter(page, "3,5+1");
    // Tab from the line back to the settings, as a person without a mouse.
    await page.keyboard.press("Shift+Tab");
    await page.keyboard.press("Shift+Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "language");
    await page.locator("#language").selectOption("pt");
    assert.equal(await page.locator("html").getAttribute("lang"), "pt-PT");
    assert.equal(await page.locator("#prompt").textContent(), "Introduza dados aritmeticos:");
    assert.deepEqual((await shown(page)).notes, ["Coluna 1: '3,5' lido como 3; ',5' ignorado"]);
    await page.getByLabel("Introduza dados aritmeticos:").focus();
    await page.reload();
    await page.waitForSelector("body[data-ready=true]");
    assert.equal(await page.locator("#prompt").textContent(), "Introduza dados aritmeticos:", "the choice is kept");
    await page.locator("#language").selectOption("en");
    await page.close();
});

test("readable at 320 pixels wide; a screenshot kept", async () => {
    const page = await context.newPage();
    await page.setViewportSize({ width: 320, height: 640 });
    await open(page);
    await enter(page, "((1.25E3-17)*3,5+[8/3]^2)/(2pi-e)+res*_4sin(30)");
    const width = await page.evaluate(() => document.documentElement.scrollWidth);
    assert.ok(width <= 320, `the page is ${width} pixels wide`);
    assert.ok((await page.locator("#notes li").count()) >= 2);
    mkdirSync(artefacts, { recursive: true });
    await page.screenshot({ path: join(artefacts, "page-320.png"), fullPage: true });
    await page.close();
});

test("the npm package loads in the browser as an ES module", async () => {
    // Served from an address the browser never reaches: each request is
    // answered here, from the package's folder.
    const own = await browser.newContext({ serviceWorkers: "block" });
    const origin = "http://tolvanex.invalid";
    const files = {
        "/": ["text/html", "<!doctype html><title>tolvanex</title>"],
        "/index.js": ["text/javascript", readFileSync(join(pageDir, "../package/index.js"))],
    };
    await own.route("**/*", (route) => {
        const url = new URL(route.request().url());
        const file = url.origin === origin ? files[url.pathname] : undefined;
        return file ? route.fulfill({ contentType: file[0], body: file[1] }) : route.abort();
    });
    const page = await own.newPage();
    await page.goto(`${origin}/`);
    const got = await page.evaluate(async () => {
        const t = await import("/index.js");
        return [t.format(t.evaluate("2(1+2)^2-res/4", 6)), t.notes("3,5")[0].kind, t.version];
    });
    assert.deepEqual(got, ["16.5", "partly_read", tolvanex.version]);
    await own.close();
});

test("no request leaves the page", () => {
    assert.deepEqual(refused, []);
    const own = new Set(requests.map((url) => url.slice(pathToFileURL(pageDir).href.length + 1)));
    assert.deepEqual([...own].sort(), ["app.js", "index.html", "style.css", "tolvanex.js"]);
});
