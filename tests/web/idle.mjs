// Measures an idle page in headless Chromium, for bench/report.sh: for each scene given, the
// frames run and drawn per second and the processor share of every browser process, over eight
// seconds once the scene has settled, and the share of the page's own thread (the game; the rest
// is the browser, and drawing in its software WebGL). One line per scene:
//   node tests/web/idle.mjs MainMenu level01
//   MainMenu: 0.0 drawn/s (0.0 run/s), 2.6 % CPU (the page's own thread 0.3 %)
// Uses the built page (HALFLIGHT_WEB_DIR, default build-web/app/web) and HALFLIGHT_CHROMIUM.
import { spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const webDir = process.env.HALFLIGHT_WEB_DIR || path.join(root, "build-web", "app", "web");
const chromium = process.env.HALFLIGHT_CHROMIUM || "/usr/bin/chromium";
const settleMs = 4000, measureMs = 8000;
const hz = 100;  // clock ticks a second in /proc (USER_HZ)

// Processor ticks of a process and its descendants, from /proc.
function ticksOf(pid) {
  let total = 0;
  const children = new Map();
  for (const entry of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${entry}/stat`, "utf8");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({ pid: Number(entry), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch {}
  }
  const walk = (p) => {
    for (const child of children.get(p) || []) {
      total += child.ticks;
      walk(child.pid);
    }
  };
  walk(pid);
  return total;
}

const server = spawn("python3", [path.join(root, "scripts", "web-serve.py"), "--dir", webDir, "--port", "0"], {
  env: { ...process.env, HALFLIGHT_SERVE_QUIET: "1" },
  stdio: ["ignore", "pipe", "inherit"],
});
const baseUrl = await new Promise((resolve, reject) => {
  let seen = "";
  server.stdout.on("data", (chunk) => {
    seen += chunk;
    const match = /serving (http:\/\/127\.0\.0\.1:\d+\/)/.exec(seen);
    if (match) resolve(match[1]);
  });
  server.on("exit", (code) => reject(new Error("the server stopped (exit " + code + ")")));
});
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  timeout: 240_000,
  args: ["--headless=new", "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--mute-audio"],
});
try {
  for (const scene of process.argv.slice(2)) {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await page.goto(baseUrl + "index.html?scene=" + encodeURIComponent(scene));
    await page.waitForFunction(() => window.Module && Module.halflight && Module.halflight.frames >= 1, { timeout: 240_000, polling: 100 });
    await new Promise((r) => setTimeout(r, settleMs));
    const counts = () => page.evaluate(() => [Module.halflight.frames, Module.halflight.drawn]);
    const [f0, d0] = await counts();
    const m0 = await page.metrics();
    const t0 = ticksOf(browser.process().pid), s0 = Date.now();
    await new Promise((r) => setTimeout(r, measureMs));
    const t1 = ticksOf(browser.process().pid), s1 = Date.now();
    const [f1, d1] = await counts();
    const m1 = await page.metrics();
    const seconds = (s1 - s0) / 1000;
    console.log(`${scene}: ${((d1 - d0) / seconds).toFixed(1)} drawn/s (${((f1 - f0) / seconds).toFixed(1)} run/s), ` +
                `${(((t1 - t0) / hz / seconds) * 100).toFixed(1)} % CPU (the page's own thread ` +
                `${(((m1.TaskDuration - m0.TaskDuration) / seconds) * 100).toFixed(1)} %)`);
    await page.close();
  }
} finally {
  await browser.close();
  server.kill("SIGTERM");
}
