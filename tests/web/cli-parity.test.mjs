// The command-line tool built for node plays every catalogue level's shortest solution to the
// same state as the desktop one: the same dump hashes at every point the replay dumps, and the
// same content check. A difference means the web build computes the game differently (float
// text, library behaviour, compiler), which the browser would show as a different board.
//
//   HALFLIGHT_NATIVE_CLI  the desktop halflight-cli (default build/app/cli/halflight-cli)
//   HALFLIGHT_NODE_CLI    the web build's halflight-cli.js (default build-web/app/cli/halflight-cli.js)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { promisify } from "node:util";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const run = promisify(execFile);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");
const nativeCli = process.env.HALFLIGHT_NATIVE_CLI || path.join(root, "build", "app", "cli", "halflight-cli");
const nodeCli = process.env.HALFLIGHT_NODE_CLI || path.join(root, "build-web", "app", "cli", "halflight-cli.js");
// node 20 fetches the .wasm by URL unless told not to; NODE_PATH lets emscripten's runtime find
// the modules Debian keeps for node.
const nodeArgs = ["--no-experimental-fetch", nodeCli];
const nodeEnv = { ...process.env, NODE_PATH: process.env.NODE_PATH || "/usr/share/nodejs" };

const catalogue = JSON.parse(fs.readFileSync(path.join(root, "content", "data", "catalogue.json"), "utf8"));
const levels = catalogue.levels.map((entry) => entry.SceneName);

function hashes(dumpFile) {
  const dump = JSON.parse(fs.readFileSync(dumpFile, "utf8"));
  return (Array.isArray(dump) ? dump : [dump]).map((state) => state.hash);
}

test("the node build checks the content as the desktop build does", async () => {
  const native = await run(nativeCli, ["validate"]);
  const web = await run("node", [...nodeArgs, "validate"], { env: nodeEnv });
  assert.equal(web.stdout, native.stdout);
});

test("every level's solution replays to the same dump hashes under node", async () => {
  assert.ok(levels.length > 0, "the catalogue lists levels");
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "halflight-parity-"));
  try {
    // Levels in parallel, a few at a time: each is a handful of short runs.
    const compare = async (level) => {
      const script = path.join(dir, level + ".txt");
      await run(nativeCli, ["solve", level, "--out", script]);
      const nativeDump = path.join(dir, level + ".native.json");
      const webDump = path.join(dir, level + ".web.json");
      await run(nativeCli, ["run", level, "--script", script, "--dump", nativeDump]);
      await run("node", [...nodeArgs, "run", level, "--script", script, "--dump", webDump], { env: nodeEnv });
      const expected = hashes(nativeDump);
      assert.ok(expected.length > 0 && expected.every(Boolean), level + ": the native dump has hashes");
      assert.deepEqual(hashes(webDump), expected, level + ": the node build's replay differs from the desktop's");
    };
    const pending = [...levels];
    const workers = Array.from({ length: Math.min(3, pending.length) }, async () => {
      while (pending.length) await compare(pending.shift());
    });
    // Every worker ends before the folder goes, so a failing level is the error shown, not a
    // folder still being written to.
    const failed = (await Promise.allSettled(workers)).find((result) => result.status === "rejected");
    if (failed) throw failed.reason;
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
