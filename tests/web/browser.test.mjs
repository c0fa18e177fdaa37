// Browser checks of the web game: headless Chromium (Debian's, on SwiftShader's WebGL 2) driven by
// puppeteer-core, a phone-sized touch screen, the game served on 127.0.0.1. Every wait is on the
// game's own frame count or state, never on the clock: software WebGL draws a dozen or so frames
// a second, and a loaded machine fewer.
//
//   HALFLIGHT_WEB_DIR     the built page (default build-web/app/web)
//   HALFLIGHT_NATIVE_CLI  the desktop halflight-cli, for the state hash to compare with
//   HALFLIGHT_CHROMIUM    the browser (default /usr/bin/chromium)
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const webDir = process.env.HALFLIGHT_WEB_DIR || path.join(root, "build-web", "app", "web");
const nativeCli = process.env.HALFLIGHT_NATIVE_CLI || path.join(root, "build", "app", "cli", "halflight-cli");
const chromium = process.env.HALFLIGHT_CHROMIUM || "/usr/bin/chromium";

// Generous: these bound a hang, they are not what the checks wait for.
const kWaitMs = 240_000;
const phone = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };

let baseUrl;
let browser;
const problems = [];  // page errors and error lines from every page, checked at the end

// Serves a folder on a free port; resolves to the server and its address.
function serve(dir) {
  const child = spawn("python3", [path.join(root, "scripts", "web-serve.py"), "--dir", dir, "--port", "0"], {
    env: { ...process.env, HALFLIGHT_SERVE_QUIET: "1" },
    stdio: ["ignore", "pipe", "inherit"],
  });
  return new Promise((resolve, reject) => {
    let seen = "";
    child.stdout.on("data", (chunk) => {
      seen += chunk;
      const match = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(seen);
      if (match) resolve({ child, url: match[1] });
    });
    child.on("exit", (code) => reject(new Error("the server stopped before serving (exit " + code + ")")));
  });
}
const servers = [];

before(async () => {
  const first = await serve(webDir);
  servers.push(first.child);
  baseUrl = first.url;
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    timeout: kWaitMs,  // a loaded machine starts a browser slowly
    args: ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"],
  });
});

after(async () => {
  if (browser) await browser.close();
  // Stopped by their own process ids, nothing else.
  for (const child of servers) if (child.exitCode === null) child.kill("SIGTERM");
});

async function openGame(context, query = "", { viewport = phone, url = baseUrl, beforeLoad } = {}) {
  const page = await context.newPage();
  await page.emulate({ viewport, userAgent: await browser.userAgent() });
  page.on("pageerror", (error) => problems.push("page error: " + error.message));
  page.consoleLines = [];
  page.on("console", (message) => {
    page.consoleLines.push(message.text());
    if (message.type() === "error") problems.push("console error: " + message.text());
  });
  if (beforeLoad) await beforeLoad(page);
  await page.goto(url + "index.html" + query);
  await framesReach(page, 1);
  return page;
}

function framesReach(page, count) {
  return page.waitForFunction((n) => window.Module && Module.halflight && Module.halflight.frames >= n, { timeout: kWaitMs, polling: 100 }, count);
}

// Frames from now on, so a wait means "the game has run this much longer" (or has nothing to do:
// a page with nothing pending sleeps and runs no frames until input or its next timer).
async function runFrames(page, count) {
  const now = await page.evaluate(() => Module.halflight.frames);
  await page.waitForFunction((n) => Module.halflight.frames >= n || Module.halflight.sleeping, { timeout: kWaitMs, polling: 100 }, now + count);
}

async function inspect(page, what) {
  return JSON.parse(await page.evaluate((w) => Module.ccall("halflight_inspect", "string", ["string"], [w]), what));
}

async function waitFor(page, what, predicate, description) {
  const timeout = Date.now() + kWaitMs;
  for (;;) {
    const state = await inspect(page, what);
    if (predicate(state)) return state;
    if (Date.now() > timeout) assert.fail("gave up waiting for " + description + "; last seen " + JSON.stringify(state));
    await runFrames(page, 2);
  }
}

// Drawing-buffer pixels of the canvas to CSS pixels of the page.
async function canvasToPage(page) {
  const box = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const rect = canvas.getBoundingClientRect();
    return { left: rect.left, top: rect.top, scale: rect.width / canvas.width };
  });
  return {
    point: (screen) => ({ x: box.left + screen[0] * box.scale, y: box.top + screen[1] * box.scale }),
    size: (size) => size.map((v) => v * box.scale),
  };
}

// Where an object stands on the page, in CSS pixels.
async function onPage(page, objectPath) {
  const state = await waitFor(page, objectPath, (s) => s.found && s.active && s.screen, objectPath + " on screen");
  return (await canvasToPage(page)).point(state.screen);
}

test("the first frame is drawn and the loading indicator goes", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context);
    const shown = await page.evaluate(() => ({
      loading: getComputedStyle(document.getElementById("loading")).display,
      canvas: [document.getElementById("canvas").width, document.getElementById("canvas").height],
      firstFrameMs: Module.halflight.firstFrameMs,
      storage: Module.halflight.storage,
    }));
    assert.equal(shown.loading, "none");
    assert.deepEqual(shown.canvas, [540, 960], "the drawing buffer is the canvas's CSS size at the phone's ratio");
    assert.equal(shown.storage, "ready", "saved progress was read from IndexedDB before the start");
    assert.ok(shown.firstFrameMs > 0);
    console.log("first frame " + Math.round(shown.firstFrameMs) + " ms after the page started loading");
  } finally {
    await context.close();
  }
});

test("a tap wins level 1, the end screen appears, and the win survives a reload", async () => {
  // A fresh context has an empty IndexedDB: a first start, whose title screen's Play leads into level 1.
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, "?fullscreen=0");
    const play = await onPage(page, "Interface/Title/Play");
    await page.touchscreen.tap(play.x, play.y);
    await waitFor(page, "LevelManager", (s) => s.found, "level 1 to load");
    await waitFor(page, "LevelShell/Interface/EndScreen/Overlay", (s) => s.found && !s.active, "the level to start");
    // Let the first recalculation and the tutorial's opening settle before the tap.
    await runFrames(page, 30);
    const mirror = await onPage(page, "mirror");
    await page.touchscreen.tap(mirror.x, mirror.y);
    await waitFor(page, "LevelShell/Interface/EndScreen/Overlay", (s) => s.active, "the end screen after the winning tap");

    const saved = await waitFor(page, "store", (s) => s.int && s.int.LevelCompleted1 === 1, "the win in the store");
    await page.waitForFunction(() => Module.halflight.saves >= 1 && !Module.halflight.syncing, { timeout: kWaitMs, polling: 100 });
    assert.equal(await page.evaluate(() => Module.halflight.saveErrors), 0);

    await page.reload();
    await framesReach(page, 1);
    const reloaded = await inspect(page, "store");
    assert.equal(reloaded.int.LevelCompleted1, 1, "the reloaded page reads the win back from IndexedDB");
    assert.equal(reloaded.int.Level, saved.int.Level);
  } finally {
    await context.close();
  }
});

test("a drag moves a free-moving element to another cell; the back button is the back key", async () => {
  const context = await browser.createBrowserContext();
  try {
    // Level 9's "carried" mirror moves freely between (-1, -3) and (1, -1).
    const page = await openGame(context, "?scene=level09&fullscreen=0");
    await waitFor(page, "LevelManager", (s) => s.found, "level 9 to load");
    await runFrames(page, 30);
    const start = await waitFor(page, "carried", (s) => s.found && s.screen, "the free-moving mirror");
    assert.deepEqual(start.position.slice(0, 2), [-1, -1]);
    const target = (await inspect(page, "point 1 -1")).screen;
    await dragBy(page, { x: start.screen[0], y: start.screen[1] }, { x: target[0], y: target[1] });
    const moved = await waitFor(page, "carried", (s) => Math.abs(s.position[0] - 1) < 0.01, "the mirror at the drop cell");
    assert.ok(Math.abs(moved.position[1] + 1) < 0.01, "a sideways drag keeps the row: " + JSON.stringify(moved.position));

    // The browser's back button stays on the page and asks, as a phone's back key does.
    await page.evaluate(() => window.history.back());
    await waitFor(page, "LevelShell/Interface/Quit/Dialog", (s) => s.found && s.active, "the quit dialog after going back");
    assert.ok(page.url().includes("scene=level09"), "still on the game's page: " + page.url());
  } finally {
    await context.close();
  }
});

// A finger drag as a phone sends it: down, a few moves, up, each a frame or more apart.
async function dragBy(page, from, to) {
  const client = await page.createCDPSession();
  const point = (p) => [{ x: p.x, y: p.y, id: 1 }];
  await client.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(from) });
  await runFrames(page, 2);
  const steps = 6;
  for (let i = 1; i <= steps; ++i) {
    const p = { x: from.x + ((to.x - from.x) * i) / steps, y: from.y + ((to.y - from.y) * i) / steps };
    await client.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(p) });
    await runFrames(page, 1);
  }
  await runFrames(page, 2);
  await client.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await runFrames(page, 2);
}

test("a level's state hash after a fixed number of fixed-step frames is the command-line tool's", async () => {
  const frames = 120;
  const step = "0.016666668";  // the command-line tool's frame, 1/60 s as a float
  const [native] = JSON.parse(execFileSync(nativeCli, ["run", "level01", "--seed", "1", "--frames", String(frames), "--size", "540x960"], {
    encoding: "utf8",
    stdio: ["ignore", "pipe", "ignore"],
    maxBuffer: 256 * 1024 * 1024,  // the dump of a whole level passes node's 1 MiB default
  }));
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, `?scene=level01&seed=1&fixed-step=${step}&hash-after=${frames}`);
    await page.waitForFunction(() => Module.halflight.hash, { timeout: kWaitMs, polling: 100 });
    assert.equal(await page.evaluate(() => Module.halflight.hash), native.hash);
  } finally {
    await context.close();
  }
});

// A phone of today: 390 x 844 CSS pixels at 3 device pixels each, with a notch and a home bar.
const tallPhone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
const notch = { top: 47, bottom: 34, left: 0, right: 0 };
const kMinTargetCss = 44;

// Every interface element a finger can press on this screen, as the game lists them (the area
// whose touches reach each button, toggle or slider), is finger-sized; `expected` names some
// that must be among them, so a screen that did not open fails rather than passes empty.
async function expectFingerSized(page, screen, expected) {
  const state = await waitFor(page, "targets", (targets) => expected.every((e) => targets.some((t) => t.path.endsWith(e))),
    `${screen}: ${expected.join(", ")} among the touch targets`);
  const toPage = await canvasToPage(page);
  const small = state
    .map((t) => ({ path: t.path, type: t.type, css: toPage.size(t.size) }))
    .filter((t) => !(t.css[0] >= kMinTargetCss && t.css[1] >= kMinTargetCss))
    .map((t) => `${t.path} (${t.type}) ${t.css[0].toFixed(1)} x ${t.css[1].toFixed(1)}`);
  assert.deepEqual(small, [], `${screen}: touch targets under ${kMinTargetCss} x ${kMinTargetCss} CSS px`);
  return state.length;
}

async function tapObject(page, objectPath) {
  const at = await onPage(page, objectPath);
  await page.touchscreen.tap(at.x, at.y);
}

const shown = (page, objectPath, description) => waitFor(page, objectPath, (s) => s.found && s.active, description);
const hidden = (page, objectPath, description) => waitFor(page, objectPath, (s) => s.found && !s.active, description);

test("on a notched phone: the game keeps clear of the notch at the phone's density, every touch target on every screen takes a finger, the first tap goes full screen, a win buzzes", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, "", {
      viewport: tallPhone,
      beforeLoad: async (p) => (await p.createCDPSession()).send("Emulation.setSafeAreaInsetsOverride", { insets: notch }),
    });
    const placed = await page.evaluate(() => {
      const canvas = document.getElementById("canvas");
      const rect = canvas.getBoundingClientRect();
      return { top: rect.top, bottom: rect.bottom, buffer: [canvas.width, canvas.height], css: [rect.width, rect.height] };
    });
    assert.equal(placed.top, notch.top, "the canvas starts below the notch");
    assert.equal(placed.bottom, tallPhone.height - notch.bottom, "the canvas ends above the home bar");
    assert.deepEqual(placed.buffer, placed.css.map((v) => Math.round(v * 3)), "three drawing-buffer pixels to a CSS pixel");

    await expectFingerSized(page, "title", ["Title/Play", "Title/SymbolsToggle"]);
    await tapObject(page, "Interface/Title/Play");
    await page.waitForFunction(() => !!document.fullscreenElement, { timeout: kWaitMs, polling: 100 });
    await levelReady(page);
    const ui = "LevelShell/Interface/";
    await expectFingerSized(page, "level", ["UndoButton", "RestartButton", "SettingsButton", "MapButton", "PauseButton"].map((b) => "Hud/" + b));

    await tapObject(page, ui + "Hud/PauseButton");
    await shown(page, ui + "Pause/Panel", "the pause screen");
    await expectFingerSized(page, "pause screen", ["Resume", "Hint", "Restart", "Map"].map((b) => "Pause/Panel/" + b));
    await tapObject(page, ui + "Pause/Panel/Hint");
    await shown(page, ui + "Confirm/Dialog", "the dialog asking to use a hint");
    await expectFingerSized(page, "use-a-hint dialog", ["Confirm/Dialog/Yes", "Confirm/Dialog/No"]);
    await tapObject(page, ui + "Confirm/Dialog/Yes");  // the one hint a new player has: none left after it
    await hidden(page, ui + "Pause/Panel", "the level resumed with its hint");

    await tapObject(page, ui + "Hud/SettingsButton");
    await shown(page, ui + "Settings/Panel", "the settings");
    await expectFingerSized(page, "settings",
      ["SoundSlider", "MusicSlider", "Low", "High", "Extreme", "FpsToggle", "SymbolsToggle", "HapticsRow/HapticsToggle", "Close"].map((b) => "Settings/Panel/" + b));
    await tapObject(page, ui + "Settings/Panel/Close");
    await hidden(page, ui + "Settings/Panel", "the settings closed");

    await page.evaluate(() => window.history.back());
    await shown(page, ui + "Quit/Dialog", "the quit dialog");
    await expectFingerSized(page, "quit dialog", ["Stay", "ToMap", "Leave"].map((b) => "Quit/Dialog/" + b));
    await tapObject(page, ui + "Quit/Dialog/Stay");
    await hidden(page, ui + "Quit/Dialog", "the quit dialog closed");

    await runFrames(page, 30);
    await tapObject(page, "mirror");
    await shown(page, ui + "EndScreen/Overlay", "the end screen after the winning tap");
    await page.waitForFunction(() => Module.halflight.buzzes >= 1, { timeout: kWaitMs, polling: 100 });
    await expectFingerSized(page, "end screen", ["EndScreen/Overlay/NextButton", "EndScreen/Overlay/MenuButton"]);

    await tapObject(page, ui + "EndScreen/Overlay/NextButton");
    await waitFor(page, "store", (s) => s.int && s.int.Level === 2, "level 2 to start");
    await levelReady(page);
    await tapObject(page, ui + "Hud/PauseButton");
    await shown(page, ui + "Pause/Panel", "the pause screen in level 2");
    await tapObject(page, ui + "Pause/Panel/Hint");
    await shown(page, ui + "NoHints/Dialog", "the dialog saying no hints are left");
    await expectFingerSized(page, "no-hints dialog", ["NoHints/Dialog/Watch", "NoHints/Dialog/No"]);
    await tapObject(page, ui + "NoHints/Dialog/No");
    await hidden(page, ui + "NoHints/Dialog", "the no-hints dialog closed");
    await tapObject(page, ui + "Pause/Panel/Map");

    await shown(page, "Interface/PlayPanel/Play", "the map");
    await runFrames(page, 30);
    await expectFingerSized(page, "map", ["PlayPanel/Play", "PlayPanel/Create", "PlayPanel/MyLevels", "Face/Hit"]);
  } finally {
    await context.close();
  }
});

// The saved record as the game keeps it in IndexedDB (database "/save", object store
// "FILE_DATA"): {mode, text} for a file's bytes, {mode, kind} for anything else, null for none.
async function savedRecord(page, key = "/save/store.json") {
  return page.evaluate(async (k) => {
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open("/save");
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    try {
      if (!db.objectStoreNames.contains("FILE_DATA")) return null;
      const value = await new Promise((resolve, reject) => {
        const r = db.transaction(["FILE_DATA"]).objectStore("FILE_DATA").get(k);
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
      });
      if (value === undefined) return null;
      if (value && value.contents instanceof Uint8Array) return { mode: value.mode, text: new TextDecoder().decode(value.contents) };
      return { mode: value && value.mode, kind: typeof value };
    } finally {
      db.close();
    }
  }, key);
}

async function savedKeys(page) {
  return page.evaluate(async () => {
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open("/save");
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    try {
      return await new Promise((resolve, reject) => {
        const r = db.transaction(["FILE_DATA"]).objectStore("FILE_DATA").getAllKeys();
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
      });
    } finally {
      db.close();
    }
  });
}

// Every save so far has reached IndexedDB.
async function synced(page, saves) {
  await page.waitForFunction((n) => Module.halflight.saves >= n && !Module.halflight.syncing, { timeout: kWaitMs, polling: 100 }, saves);
  assert.equal(await page.evaluate(() => Module.halflight.saveErrors), 0);
}

async function tapBoard(page, x, y) {
  const point = (await inspect(page, `point ${x} ${y}`)).screen;
  await page.touchscreen.tap(point[0], point[1]);
  await runFrames(page, 40);  // the element turns and the beams settle
}

async function levelReady(page) {
  await waitFor(page, "LevelManager", (s) => s.found, "the level to load");
  await waitFor(page, "LevelShell/Interface/EndScreen/Overlay", (s) => s.found && !s.active, "the level to start");
  await runFrames(page, 30);
}

test("two tabs of the site winning different levels keep both wins", async () => {
  const context = await browser.createBrowserContext();
  try {
    // Both open before either wins: each holds a view the other's save makes stale.
    // A tab behind another draws no frames, as in any browser: each is brought to the front to
    // play.
    const first = await openGame(context, "?scene=level01&fullscreen=0");
    const second = await openGame(context, "?scene=level02&fullscreen=0");
    await levelReady(second);
    await first.bringToFront();
    await levelReady(first);
    const firstSaves = await first.evaluate(() => Module.halflight.saves);
    await tapBoard(first, 0.5, -2);
    await waitFor(first, "store", (s) => s.int && s.int.LevelCompleted1 === 1, "level 1 won in the first tab");
    await synced(first, firstSaves + 1);

    await second.bringToFront();
    const secondSaves = await second.evaluate(() => Module.halflight.saves);
    await tapBoard(second, -2, 1);
    await tapBoard(second, -2, 1);
    await tapBoard(second, 1, 1);
    const merged = await waitFor(second, "store", (s) => s.int && s.int.LevelCompleted2 >= 1, "level 2 won in the second tab");
    await synced(second, secondSaves + 1);
    const after = await waitFor(second, "store", (s) => s.int.LevelCompleted1 === 1, "the first tab's win in the second tab");
    assert.equal(after.int.Level, 3, "the frontier is the better of the two: " + JSON.stringify(merged.int));

    const stored = JSON.parse((await savedRecord(second)).text);
    assert.equal(stored.int.LevelCompleted1, 1, "the first tab's win is kept");
    assert.ok(stored.int.LevelCompleted2 >= 1, "the second tab's win is kept");
    assert.equal(stored.int.Level, 3);
  } finally {
    await context.close();
  }
});

test("in full screen the map scrolls by drag and a closed level's stamp refuses a tap with a buzz", async () => {
  const context = await browser.createBrowserContext();
  try {
    // A player well along the path: the map has room to scroll.
    const page = await openGame(context, "", { viewport: tallPhone });
    await page.evaluate(() => {
      FS.writeFile("/save/store.json", JSON.stringify({ int: { Level: 12, Tutorial: 1 } }));
      Module.halflightSyncSave();
    });
    await page.waitForFunction(() => Module.halflight.saves >= 1 && !Module.halflight.syncing, { timeout: kWaitMs, polling: 100 });
    await page.reload();
    await framesReach(page, 1);
    await waitFor(page, "MenuManager", (s) => s.found, "the map");
    // The map scrolls to the player's place first.
    let last = null;
    await waitFor(page, "Camera", (s) => {
      const settled = last !== null && Math.abs(s.position[1] - last) < 1e-4;
      last = s.position[1];
      return settled;
    }, "the map's first scroll to end");

    const closed = await onPage(page, "Map/Stamps/Stamp13");
    await page.touchscreen.tap(closed.x, closed.y);  // the first tap also takes the whole screen
    await page.waitForFunction(() => Module.halflight.buzzes >= 1 && !!document.fullscreenElement, { timeout: kWaitMs, polling: 100 });

    // Down and back up: after a drag in full screen the browser sends the next touch as one it
    // will not let the page cancel; the game takes it all the same, with no console error.
    const before = (await inspect(page, "Camera")).position[1];
    await dragBy(page, { x: 195, y: 300 }, { x: 195, y: 600 });
    const down = await waitFor(page, "Camera", (s) => Math.abs(s.position[1] - before) > 0.5, "the map to scroll after a drag");
    await dragBy(page, { x: 195, y: 600 }, { x: 195, y: 300 });
    await waitFor(page, "Camera", (s) => Math.abs(s.position[1] - down.position[1]) > 0.5, "the map to scroll back after a second drag");
  } finally {
    await context.close();
  }
});

test("a phone turned on its side is asked to turn back, and the game waits meanwhile", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, "?fullscreen=0", { viewport: tallPhone });
    await page.setViewport({ ...tallPhone, width: tallPhone.height, height: tallPhone.width, isLandscape: true });
    await page.waitForFunction(() => Module.halflight.held === true, { timeout: kWaitMs, polling: 100 });
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "flex");
    await page.setViewport(tallPhone);
    await page.waitForFunction(() => Module.halflight.held === false, { timeout: kWaitMs, polling: 100 });
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById("turn")).display), "none");
    await runFrames(page, 2);
  } finally {
    await context.close();
  }
});

test("a bad page option is ignored with one warning and the game starts as usual", async () => {
  const cases = [
    { query: "?seed=abc&quality=9&scene=nosuch", warnings: ["--seed abc", "--quality 9", "scene nosuch"] },
    { query: "?seed=-1&fixed-step=0&hash-after=x", warnings: ["--seed -1", "--fixed-step 0", "--hash-after x"] },
  ];
  for (const { query, warnings } of cases) {
    const context = await browser.createBrowserContext();
    try {
      const seen = [];
      const page = await openGame(context, query, {
        beforeLoad: async (p) => p.on("console", (m) => { if (["warn", "warning"].includes(m.type()) && /ignored/.test(m.text())) seen.push(m.text()); }),
      });
      await waitFor(page, "MenuManager", (s) => s.found, "the usual start for " + query);
      assert.equal(seen.length, warnings.length, query + ": " + JSON.stringify(seen));
      warnings.forEach((w, i) => assert.ok(seen[i].includes(w), query + ": " + seen[i] + " names " + w));
    } finally {
      await context.close();
    }
  }
});

test("damaged saved records are set aside with one line and the game starts and saves", async () => {
  const file = (text) => Array.from(new TextEncoder().encode(text));
  const cases = [
    { what: "a folder where the file should be", record: { timestamp: new Date(0).toISOString(), mode: 16877 }, asideLine: "is a directory, not a file" },
    { what: "a bare string", record: "{\"int\": {\"Level\": 4}}", asideLine: "is a bare string, not a file" },
    // Read as it is: the page never needs the timestamp.
    { what: "a timestamp that is not a date", record: { timestamp: "yesterday", mode: 33206, bytes: file('{"int": {"Level": 4, "Hints": 3}}') }, level: 4 },
  ];
  for (const c of cases) {
    const context = await browser.createBrowserContext();
    try {
      const setup = await context.newPage();
      await setup.goto(baseUrl + "manifest.webmanifest");  // the site's origin, without the game
      await setup.evaluate(async (record) => {
        const db = await new Promise((resolve, reject) => {
          const r = indexedDB.open("/save", 21);
          r.onupgradeneeded = () => r.result.createObjectStore("FILE_DATA").createIndex("timestamp", "timestamp", { unique: false });
          r.onsuccess = () => resolve(r.result);
          r.onerror = () => reject(r.error);
        });
        if (record && record.bytes) {
          record.contents = new Uint8Array(record.bytes);
          delete record.bytes;
        }
        await new Promise((resolve, reject) => {
          const t = db.transaction(["FILE_DATA"], "readwrite");
          t.objectStore("FILE_DATA").put(record, "/save/store.json");
          t.oncomplete = resolve;
          t.onerror = () => reject(t.error);
        });
        db.close();
      }, c.record);
      await setup.close();

      const page = await openGame(context, "?scene=level01&fullscreen=0");
      assert.equal(await page.evaluate(() => Module.halflight.storage), "ready", c.what);
      const lines = page.consoleLines.filter((l) => l.includes("/save/store.json.unreadable-"));
      if (c.asideLine) {
        assert.equal(lines.length, 1, c.what + ": " + JSON.stringify(page.consoleLines));
        assert.ok(lines[0].includes(c.asideLine) && lines[0].includes("the game starts from default settings"), lines[0]);
        const aside = (await savedKeys(page)).filter((k) => k.startsWith("/save/store.json.unreadable-"));
        assert.equal(aside.length, 1, c.what + ": what could not be read is kept");
      } else {
        assert.deepEqual(lines, [], c.what);
        assert.equal((await inspect(page, "store")).int.Level, c.level, c.what + ": the file was read");
      }
      await levelReady(page);
      const saves = await page.evaluate(() => Module.halflight.saves);
      await tapBoard(page, 0.5, -2);
      await waitFor(page, "store", (s) => s.int && s.int.LevelCompleted1 >= 1, "the win");
      await synced(page, saves + 1);
      assert.equal(JSON.parse((await savedRecord(page)).text).int.LevelCompleted1 >= 1, true, c.what + ": saves work");
    } finally {
      await context.close();
    }
  }
});

test("the page can be installed and reloads with no network from its offline copy", async () => {
  // Installability is not judged in a private context: the browser's own one, used by no other check.
  const page = await openGame(browser.defaultBrowserContext(), "?fullscreen=0");
  try {
    await page.waitForFunction(() => Module.halflight.offline === "ready" && navigator.serviceWorker.controller, { timeout: kWaitMs, polling: 100 });
    const client = await page.createCDPSession();
    const { installabilityErrors } = await client.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    await page.setOfflineMode(true);
    await page.reload();
    await framesReach(page, 1);
    await waitFor(page, "MenuManager", (s) => s.found, "the map, offline");
  } finally {
    await page.setOfflineMode(false);
    await page.close();
  }
});

test("a new build is cached beside the old one, and takes over whole on the next load", async () => {
  // A copy of the page, served apart, whose build is then replaced as a deployment would.
  const copy = fs.mkdtempSync(path.join(os.tmpdir(), "halflight-page-"));
  for (const name of fs.readdirSync(webDir)) if (fs.statSync(path.join(webDir, name)).isFile()) fs.copyFileSync(path.join(webDir, name), path.join(copy, name));
  const second = await serve(copy);
  servers.push(second.child);
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, "?fullscreen=0", { url: second.url });
    const build = () => page.evaluate(() => document.querySelector('meta[name="halflight-build"]').content);
    const caches = () => page.evaluate(async () => (await window.caches.keys()).sort());
    const oldBuild = await build();
    await page.waitForFunction(() => Module.halflight.offline === "ready" && navigator.serviceWorker.controller, { timeout: kWaitMs, polling: 100 });
    assert.deepEqual(await caches(), ["halflight-" + oldBuild]);

    const newBuild = "0123456789abcdef";
    for (const name of ["index.html", "service-worker.js"]) {
      const file = path.join(copy, name);
      fs.writeFileSync(file, fs.readFileSync(file, "utf8").replaceAll(oldBuild, newBuild));
      for (const compressed of [".br", ".gz"]) fs.rmSync(file + compressed, { force: true });
    }
    // The page that finds the new build is still the old one from end to end ...
    await page.reload();
    await framesReach(page, 1);
    assert.equal(await build(), oldBuild);
    // ... and once it has started, the new build's worker takes over and the old copy goes.
    await page.waitForFunction((id) => window.caches.keys().then((k) => k.length === 1 && k[0] === "halflight-" + id), { timeout: kWaitMs, polling: 200 }, newBuild);
    await page.reload();
    await framesReach(page, 1);
    assert.equal(await build(), newBuild);
  } finally {
    await context.close();
    fs.rmSync(copy, { recursive: true, force: true });
  }
});

test("the page arrives compressed, under a megabyte, and its first frame is timed on a fast and a slow phone network", async () => {
  const networks = [
    { name: "10 Mbit/s, 40 ms", latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 5e6 / 8 },
    { name: "1.6 Mbit/s, 150 ms", latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 },
  ];
  for (const network of networks) {
    const context = await browser.createBrowserContext();
    try {
      const arrived = new Map();  // url -> bytes on the wire
      const encodings = new Map();
      const page = await openGame(context, "?fullscreen=0&offline=0", {
        beforeLoad: async (p) => {
          const client = await p.createCDPSession();
          await client.send("Network.enable");
          await client.send("Network.setCacheDisabled", { cacheDisabled: true });
          await client.send("Network.emulateNetworkConditions", { offline: false, ...network });
          const urls = new Map();
          client.on("Network.responseReceived", (e) => {
            urls.set(e.requestId, e.response.url);
            const header = Object.entries(e.response.headers).find(([k]) => k.toLowerCase() === "content-encoding");
            encodings.set(path.basename(new URL(e.response.url).pathname), header ? header[1] : "none");
          });
          client.on("Network.loadingFinished", (e) => arrived.set(urls.get(e.requestId) || e.requestId, e.encodedDataLength));
        },
      });
      const firstFrameMs = await page.evaluate(() => Module.halflight.firstFrameMs);
      const total = [...arrived.values()].reduce((a, b) => a + b, 0);
      console.log(`${network.name}: ${Math.round(total / 1024)} KB on the wire, first frame ${Math.round(firstFrameMs)} ms`);
      for (const name of ["halflight.wasm", "halflight.data", "halflight.js"])
        assert.ok(["br", "gzip"].includes(encodings.get(name)), name + " arrived as " + encodings.get(name));
      assert.ok(total <= 1024 * 1024, "the page is " + total + " bytes on the wire");
    } finally {
      await context.close();
    }
  }
});

test("site data cleared under a running tab: the next save writes everything the tab holds", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, "?scene=level01&fullscreen=0");
    await levelReady(page);
    await synced(page, 1);
    await page.evaluate(() => new Promise((resolve, reject) => {
      const r = indexedDB.deleteDatabase("/save");
      r.onsuccess = resolve;
      r.onerror = () => reject(r.error);
      r.onblocked = () => reject(new Error("the game holds the storage open"));
    }));
    const saves = await page.evaluate(() => Module.halflight.saves);
    await tapBoard(page, 0.5, -2);
    await waitFor(page, "store", (s) => s.int && s.int.LevelCompleted1 >= 1, "the win");
    await synced(page, saves + 1);
    const stored = JSON.parse((await savedRecord(page)).text);
    assert.ok(stored.int.LevelCompleted1 >= 1);
    assert.equal(stored.int.Attempts1, 1, "what was saved before the clearing is written again");
  } finally {
    await context.close();
  }
});

test("a level built by taps in the editor is proven, shared, and its link opens it in a fresh page to be won", async () => {
  const context = await browser.createBrowserContext();
  let code;
  try {
    const page = await openGame(context, "?scene=Editor&fullscreen=0");
    await waitFor(page, "Editor", (s) => s.found, "the editor");
    const tapUi = async (name) => {
      const at = await onPage(page, "Interface/Hud/" + name);
      await page.touchscreen.tap(at.x, at.y);
      await runFrames(page, 2);
    };
    const tapBoard = async (x, y) => {
      const at = (await inspect(page, `point ${x} ${y}`)).screen;
      await page.touchscreen.tap(at[0], at[1]);
      await runFrames(page, 2);
    };
    // A caster casting up, a mirror to turn, a lamp to its left turned to face west and wanting
    // red, a blob wanting red.
    await page.evaluate(() => { Module.halflight.longestFrameMs = 0; });
    await tapUi("Pick0"), await tapBoard(0.5, -3);
    await tapUi("Pick1"), await tapBoard(0.5, 0);
    await tapUi("Pick4"), await tapBoard(-1.5, 0);
    await tapUi("Turn"), await tapUi("Turn"), await tapUi("Colour");
    await tapUi("Pick11"), await tapBoard(-1.5, 1.2);
    // The proof runs a slice a frame, its level's world made over the first frames: the longest
    // frame's work while it runs is printed beside the longest while the board was built.
    const ordinary = await page.evaluate(() => Module.halflight.longestFrameMs);
    await page.evaluate(() => { Module.halflight.longestFrameMs = 0; });
    await tapUi("Prove");
    await waitFor(page, "Interface/Top/Status", (s) => /Proven/.test(s.text || ""), "the proof's answer");
    const proving = await page.evaluate(() => Module.halflight.longestFrameMs);
    console.log(`editor frames: longest ${ordinary.toFixed(1)} ms while the board was built, ${proving.toFixed(1)} ms while it was proven`);
    await tapUi("Share");
    const saved = await waitFor(page, "store", (s) => s.string && s.string.MyLevels, "the shared level in My levels");
    code = saved.string.MyLevels.split("\n")[0];
    assert.ok(code.length < 200, "a short code: " + code);
  } finally {
    await context.close();
  }
  const fresh = await browser.createBrowserContext();
  try {
    const page = await openGame(fresh, "?play=" + code + "&fullscreen=0");
    await waitFor(page, "LevelManager", (s) => s.found, "the shared level to load");
    await runFrames(page, 30);
    const mirror = await onPage(page, "mirror-2");
    await page.touchscreen.tap(mirror.x, mirror.y);
    await waitFor(page, "LevelShell/Interface/EndScreen/Overlay", (s) => s.active, "the end screen after the winning tap");
    const store = await inspect(page, "store");
    assert.equal(store.int.Level, 1, "a made level's win opens no level of the catalogue");
    assert.equal(store.string.MyLevels, code, "the opened level is kept in My levels");
  } finally {
    await fresh.close();
  }
});

// The level codes of two shipped levels, from the desktop tool.
function shippedCode(scene, name) {
  return execFileSync(nativeCli, ["level", "encode", scene, "--name", name], { encoding: "utf8" }).trim();
}

test("on a notched phone: my levels and the editor take a finger, a code pastes from the clipboard the page may read, and a refusal is one line", async () => {
  const kept = shippedCode("level04", "Kept");
  const pasted = shippedCode("level05", "Pasted");
  const context = await browser.createBrowserContext();
  try {
    const notched = async (p) => (await p.createCDPSession()).send("Emulation.setSafeAreaInsetsOverride", { insets: notch });
    // A link's level is kept in My levels; the list opened afterwards shows it.
    const linked = await openGame(context, "?play=" + kept + "&fullscreen=0", { viewport: tallPhone, beforeLoad: notched });
    await waitFor(linked, "LevelManager", (s) => s.found, "the linked level");
    await synced(linked, 1);
    await linked.close();
    const page = await openGame(context, "?scene=MyLevels&fullscreen=0", { viewport: tallPhone, beforeLoad: notched });
    const row = "Interface/List/Rows/level-1/";
    const name = await waitFor(page, row + "Name", (s) => s.found && s.active, "the kept level's row");
    assert.equal(name.text, "Kept");
    assert.match((await inspect(page, row + "Detail")).text, /par 2/);
    await expectFingerSized(page, "my levels", ["Top/Map", "Top/Create", "level-1/Play", "level-1/Edit", "level-1/Remove"]);

    await tapObject(page, row + "Edit");
    await waitFor(page, "Editor", (s) => s.found, "the editor with the kept level");
    await expectFingerSized(page, "editor",
      ["Pick0", "Pick8", "Pick5", "Delete", "Undo", "Share", "Map"].map((b) => "Hud/" + b).concat(["Top/Paste", "Top/MyLevels"]));

    // The page may read the clipboard: the code on it opens on the board, nothing is saved.
    const origin = new URL(baseUrl).origin;
    await context.overridePermissions(origin, ["clipboard-read", "clipboard-write", "clipboard-sanitized-write"]);
    await page.bringToFront();
    await page.evaluate((text) => navigator.clipboard.writeText(text), pasted);
    const before = await inspect(page, "store");
    const status = "Interface/Top/Status";
    await tapObject(page, "Interface/Top/Paste");
    await waitFor(page, status, (s) => /Opened the code/.test(s.text || ""), "the pasted code on the board");
    assert.deepEqual(await inspect(page, "store"), before, "pasting saves nothing");

    // The page may not: one line saying so, the board and the saved data as they were.
    await context.setPermission(origin, { permission: { name: "clipboard-read" }, state: "denied" });
    await tapObject(page, "Interface/Top/Paste");
    const refused = await waitFor(page, status, (s) => /^No level code to paste/.test(s.text || ""), "the refusal on screen");
    assert.ok(!refused.text.includes("\n"), "one line: " + refused.text);
    assert.deepEqual(await inspect(page, "store"), before, "a refused paste saves nothing");
  } finally {
    await context.close();
  }
});

test("a corrupt level link opens the editor with its reason and leaves the saved data alone", async () => {
  const context = await browser.createBrowserContext();
  try {
    const page = await openGame(context, "?play=AQABAAMAAAD6AgABAQAAAQYCAQMABAD8AAQAAQAB7AzT6hJx&fullscreen=0");
    await waitFor(page, "Editor", (s) => s.found, "the editor in place of the level");
    const store = await inspect(page, "store");
    assert.equal(store.string?.MyLevels, undefined, "nothing of the link was kept");
    assert.equal(Object.keys(store.int).filter((key) => /[0-9]/.test(key)).length, 0, "no level's key was written");
  } finally {
    await context.close();
  }
});

test("no page reported an error", () => {
  assert.deepEqual(problems, []);
});
