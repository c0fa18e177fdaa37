#!/usr/bin/env python3
"""Serves the built web game (build-web/app/web) over HTTP, on 127.0.0.1 unless told otherwise.

    scripts/web-serve.py [--dir DIR] [--port N] [--host ADDRESS]

--port 0 takes any free port. The line "serving http://HOST:PORT/" is printed once the server
listens (the browser checks wait for it). --host 0.0.0.0 opens it to the local network, for a
phone on the same Wi-Fi: only do that on a network you trust.

A file with a compressed copy beside it (NAME.br, NAME.gz, written by the build) is sent as that
copy to a browser that accepts its encoding: brotli first, then gzip.
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys

# Compressed copies, in the order they are preferred.
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]


def accepted_encodings(header):
    """The encodings an Accept-Encoding header allows (q=0 refuses one)."""
    accepted = set()
    for part in (header or "").split(","):
        name, _, parameters = part.strip().partition(";")
        quality = 1.0
        for parameter in parameters.split(";"):
            key, _, value = parameter.strip().partition("=")
            if key == "q":
                try:
                    quality = float(value)
                except ValueError:
                    quality = 0.0
        if name and quality > 0.0:
            accepted.add(name.strip().lower())
    return accepted


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".webmanifest": "application/manifest+json",
    }

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isfile(path):
            accepted = accepted_encodings(self.headers.get("Accept-Encoding"))
            for encoding, suffix in ENCODINGS:
                if encoding not in accepted and "*" not in accepted:
                    continue
                copy = path + suffix
                # A copy older than its file is left over from an earlier build.
                if not os.path.isfile(copy) or os.path.getmtime(copy) < os.path.getmtime(path):
                    continue
                try:
                    f = open(copy, "rb")
                except OSError:
                    continue
                stat = os.fstat(f.fileno())
                self.send_response(200)
                self.send_header("Content-Type", self.guess_type(path))
                self.send_header("Content-Encoding", encoding)
                self.send_header("Content-Length", str(stat.st_size))
                self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
                self.send_header("Vary", "Accept-Encoding")
                self.end_headers()
                return f
        return super().send_head()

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
