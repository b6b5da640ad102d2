#!/usr/bin/env python3
"""Serves the web edition's site on 127.0.0.1, compressed, with the right types.

Usage: serve_web.py SITE_DIR [--port N]   (port 0: any free one, printed)

A file with a .gz beside it (made by the build) goes out as that, to browsers
that take gzip. Every answer says to check again before using a kept copy: the
names stay the same from one build to the next, and the service worker keeps
the page for play without the network; a copy kept since the file last
changed is answered "not modified", so the service worker's check of what the
page has just downloaded downloads nothing again.
"""
import argparse
import email.utils
import functools
import http.server
import os
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".webmanifest": "application/manifest+json",
    ".json": "application/json",
    ".css": "text/css; charset=utf-8",
    ".png": "image/png",
    ".txt": "text/plain; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def log_message(self, *args):
        pass

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                return super().send_head()
            path = os.path.join(path, "index.html")
        compressed = path + ".gz"
        if (not os.path.isfile(path) or not os.path.isfile(compressed)
                or "gzip" not in self.headers.get("Accept-Encoding", "")):
            return super().send_head()
        f = open(compressed, "rb")
        try:
            stat = os.fstat(f.fileno())
            if self.not_modified_since(stat.st_mtime):
                f.close()
                self.send_response(304)
                self.end_headers()
                return None
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(stat.st_size))
            self.send_header("Last-Modified", self.date_time_string(int(stat.st_mtime)))
            self.end_headers()
            return f
        except BaseException:
            f.close()
            raise

    # As the standard handler answers for the files it sends itself: a copy
    # kept since the file last changed is still good.
    def not_modified_since(self, mtime):
        since = self.headers.get("If-Modified-Since")
        if not since or self.headers.get("If-None-Match"):
            return False
        try:
            kept = email.utils.parsedate_to_datetime(since)
        except (TypeError, ValueError, IndexError, OverflowError):
            return False
        return kept.tzinfo is not None and int(mtime) <= kept.timestamp()

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()


def main():
    parser = argparse.ArgumentParser(description="Serves the web edition's site.")
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8014)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.site, "index.html")):
        print(f"{args.site}: no index.html (build it with ./web.sh --build)", file=sys.stderr)
        return 2
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", args.port), functools.partial(Handler, directory=args.site))
    print(f"Pellorix, web edition: http://127.0.0.1:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
