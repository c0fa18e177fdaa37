#!/usr/bin/env python3
"""Serves the built web game (build-web/app/web) over HTTP, on 127.0.0.1 unless told otherwise.

    scripts/web-serve.py [--dir DIR] [--port N] [--host ADDRESS]

--port 0 takes any free port. The line "serving http://HOST:PORT/" is printed once the server
listens (the browser checks wait for it). --host 0.0.0.0 opens it to the local network, for a
phone on the same Wi-Fi: only do that on a network you trust.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    def end_headers(self):
        # A rebuilt game is picked up by a reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if os.environ.get("HALFLIGHT_SERVE_QUIET") != "1":
            super().log_message(format, *args)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser(description="Serve the web game.")
    parser.add_argument("--dir", default=os.path.join(root, "build-web", "app", "web"))
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--host", default="127.0.0.1")
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.dir, "halflight.wasm")):
        sys.exit("web-serve: no web game in %s (build it with scripts/web-build.sh)" % options.dir)
    handler = functools.partial(Handler, directory=options.dir)
    server = http.server.ThreadingHTTPServer((options.host, options.port), handler)
    host, port = server.server_address[:2]
    print("serving http://%s:%d/" % (host, port), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
