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

let server;
let baseUrl;
let browser;
const problems = [];  // page errors and error lines from every page, checked at the end

before(async () => {
  server = spawn("python3", [path.join(root, "scripts", "web-serve.py"), "--dir", webDir, "--port", "0"], {
    env: { ...process.env, HALFLIGHT_SERVE_QUIET: "1" },
    stdio: ["ignore", "pipe", "inherit"],
  });
  baseUrl = await new Promise((resolve, reject) => {
    let seen = "";
    server.stdout.on("data", (chunk) => {
      seen += chunk;
      const match = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(seen);
      if (match) resolve(match[1]);
    });
    server.on("exit", (code) => reject(new Error("the server stopped before serving (exit " + code + ")")));
  });
  browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    timeout: kWaitMs,  // a loaded machine starts a browser slowly
    args: ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"],
  });
});

after(async () => {
  if (browser) await browser.close();
  // Stopped by its own process id, nothing else.
  if (server && server.exitCode === null) server.kill("SIGTERM");
});

async function openGame(context, query = "") {
  const page = await context.newPage();
  await page.emulate({ viewport: phone, userAgent: await browser.userAgent() });
  page.on("pageerror", (error) => problems.push("page error: " + error.message));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push("console error: " + message.text());
  });
  await page.goto(baseUrl + "index.html" + query);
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

// Where an object stands on the page, in CSS pixels (the phone's ratio is 1).
async function onPage(page, objectPath) {
  const state = await waitFor(page, objectPath, (s) => s.found && s.active && s.screen, objectPath + " on screen");
  return { x: state.screen[0], y: state.screen[1] };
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
    await tapUi("Pick0"), await tapBoard(0.5, -3);
    await tapUi("Pick1"), await tapBoard(0.5, 0);
    await tapUi("Pick4"), await tapBoard(-1.5, 0);
    await tapUi("Turn"), await tapUi("Turn"), await tapUi("Colour");
    await tapUi("Pick11"), await tapBoard(-1.5, 1.2);
    await tapUi("Prove");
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
