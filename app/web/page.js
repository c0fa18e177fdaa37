// The page around the game: passes the address's query to the program, shows the loading
// indicator until the first frame, reports a failure in place of the game, holds the game while a
// phone is on its side, keeps an offline copy (service-worker.js), and loads halflight.js.
(function () {
  "use strict";
  var query = new URLSearchParams(window.location.search);
  var args = [];
  ["scene", "play", "seed", "quality", "fixed-step", "hash-after"].forEach(function (name) {
    if (query.has(name)) args.push("--" + name, query.get(name));
  });

  var loading = document.getElementById("loading");
  var status = document.getElementById("status");
  var canvas = document.getElementById("canvas");

  function showFailure(text) {
    loading.style.display = "flex";
    loading.className = "failed";
    document.getElementById("title").textContent = "Halflight cannot start";
    status.textContent = text;
  }

  // On a phone the first tap also takes the whole screen and holds it upright (?fullscreen=0: not).
  var wantsFullscreen = query.get("fullscreen") !== "0" && (navigator.maxTouchPoints || 0) > 0;
  canvas.addEventListener("touchend", function goFullscreen() {
    canvas.removeEventListener("touchend", goFullscreen);
    if (!wantsFullscreen || !document.documentElement.requestFullscreen) return;
    document.documentElement.requestFullscreen({ navigationUI: "hide" }).then(function () {
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock("portrait");
    }).catch(function () { /* the browser said no: the page plays as it is */ });
  });

  // Saved progress is in IndexedDB, which a browser short of space may clear for a site it thinks
  // unused; asked on the first tap, since some browsers ask the player.
  document.addEventListener("pointerup", function askToKeepProgress() {
    document.removeEventListener("pointerup", askToKeepProgress);
    if (navigator.storage && navigator.storage.persist) navigator.storage.persist().catch(function () {});
  });
  // Safari's pinch and double-tap zoom ignore the viewport's limits.
  ["gesturestart", "dblclick"].forEach(function (name) {
    document.addEventListener(name, function (event) { event.preventDefault(); }, { passive: false });
  });

  // A phone on its side shows a short, wide column: the game waits for it to be turned upright.
  var started = false;
  function turned() {
    return (navigator.maxTouchPoints || 0) > 0 && window.innerWidth > window.innerHeight && window.innerHeight < 600;
  }
  function followTurn() {
    var isTurned = turned();
    document.body.classList.toggle("turned", isTurned);
    if (started && Module.halflight.held !== isTurned) Module.ccall("halflight_hold", null, ["number"], [isTurned ? 1 : 0]);
  }
  window.addEventListener("resize", followTurn);
  followTurn();

  // The offline copy is made once the game has started (it would slow the first load down). A
  // newer build's worker waits while a page of the old build loads; this page, which has loaded
  // all it needs, lets it take over for the next load (?offline=0: no offline copy).
  function keepOfflineCopy() {
    if (!("serviceWorker" in navigator) || query.get("offline") === "0") return;
    navigator.serviceWorker.register("service-worker.js").then(function (registration) {
      // A new build's worker may be installing, waiting, or found later: each is let take over
      // once it has the whole new build.
      function letTakeOverWhenInstalled(worker) {
        if (!worker) return;
        if (worker.state === "installed") {
          worker.postMessage("take-over");
          return;
        }
        worker.addEventListener("statechange", function () {
          if (worker.state === "installed") worker.postMessage("take-over");
        });
      }
      letTakeOverWhenInstalled(registration.waiting);
      letTakeOverWhenInstalled(registration.installing);
      registration.addEventListener("updatefound", function () { letTakeOverWhenInstalled(registration.installing); });
      return navigator.serviceWorker.ready;
    }).then(function () {
      Module.halflight.offline = "ready";
    }).catch(function (error) {
      Module.halflight.offline = "failed";
      console.warn("offline copy: not kept (" + error + ")");
    });
  }

  window.Module = {
    arguments: args,
    canvas: canvas,
    halflight: {
      onFirstFrame: function () {
        loading.style.display = "none";
        started = true;
        followTurn();
        keepOfflineCopy();
      },
      // A short buzz where the browser offers one (the game decides when, and whether the player wants it).
      vibrate: function (pattern) {
        if (navigator.vibrate) navigator.vibrate(pattern);
        Module.halflight.buzzes = (Module.halflight.buzzes || 0) + 1;
      },
      onFailure: showFailure,
      onQuit: function () { showFailure("The game has closed. Reload the page to play again."); }
    },
    print: function (text) { console.log(text); },
    // The engine's lines start with their level; errors are console errors.
    printErr: function (text) {
      if (/^error: /.test(text)) console.error(text);
      else if (/^warning: /.test(text)) console.warn(text);
      else console.log(text);
    },
    setStatus: function (text) {
      if (text) status.textContent = text.replace(/Downloading data\.\.\. \((\d+)\/(\d+)\)/, function (all, done, total) {
        return "Loading… " + Math.round(100 * done / Math.max(1, total)) + "%";
      });
    },
    onAbort: function (what) { showFailure("The game stopped: " + what); }
  };
  canvas.addEventListener("webglcontextlost", function (event) {
    event.preventDefault();
    showFailure("The graphics were lost. Reload the page to play again.");
  });

  if (typeof WebAssembly !== "object") {
    showFailure("This browser cannot run WebAssembly.");
    return;
  }
  var script = document.createElement("script");
  script.src = "halflight.js";
  script.onerror = function () { showFailure("halflight.js could not be loaded."); };
  document.body.appendChild(script);
})();
