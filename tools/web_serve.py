#!/usr/bin/env python3
"""Serves the browser version's own files on 127.0.0.1: python3 tools/web_serve.py FOLDER PORT

Only the page and what it loads are served (the build folder beside them holds CMakeCache.txt,
the build's libraries and the like, which are nobody's business); anything else, folders
included, is 404. PORT 0, or a port that is taken, takes any free one. The first line says where
the game is.

A file the build compressed (FILE.br, FILE.gz beside it) is sent compressed to a browser that
takes that encoding, brotli first. Every answer may be kept by the browser but is checked again
before use (no-cache), so a rebuilt game is picked up by reloading the page and the page can
still go into the back/forward cache.
"""
import functools
import http.server
import os
import sys
import urllib.parse

# Beside the page: the page, its scripts, the game's code and data, its font, icons and manifest.
PAGE_KINDS = (".html", ".js", ".wasm", ".data", ".woff2", ".png", ".webmanifest")
# Below assets/: the atlas pages and sounds the page fetches.
ASSET_KINDS = (".png", ".ogg")


def game_file(name):
    """Whether the path (relative, decoded) names one of the game's own files."""
    parts = name.split("/")
    if not name or any(p in ("", ".", "..") or p.startswith(".") for p in parts):
        return False
    if len(parts) == 1:
        return name.endswith(PAGE_KINDS)
    return parts[0] == "assets" and name.endswith(ASSET_KINDS)


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream",
                      ".webmanifest": "application/manifest+json", ".woff2": "font/woff2"}

    def send_head(self):
        name = urllib.parse.unquote(self.path.split("?", 1)[0].split("#", 1)[0])
        name = "index.html" if name == "/" else name[1:] if name.startswith("/") else ""
        path = os.path.join(self.directory, name)
        # The real path, every folder's link resolved, must lie inside the served folder.
        inside = os.path.realpath(path).startswith(os.path.join(os.path.realpath(self.directory), ""))
        if not game_file(name) or not os.path.isfile(path) or os.path.islink(path) or not inside:
            self.send_error(404, "Not a file of the game")
            return None
        self.path = "/" + urllib.parse.quote(name)
        encoding = self.encoding_for(path)
        if not encoding:
            return super().send_head()
        return self.send_compressed(path, encoding)

    def encoding_for(self, path):
        """The best encoding the browser takes that the build wrote a copy of, or None."""
        accepted = {part.split(";")[0].strip().lower() for part in self.headers.get("Accept-Encoding", "").split(",")}
        for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
            copy = path + suffix
            if encoding in accepted and os.path.isfile(copy) and not os.path.islink(copy):
                return encoding
        return None

    def send_compressed(self, path, encoding):
        copy = path + (".br" if encoding == "br" else ".gz")
        try:
            f = open(copy, "rb")
        except OSError:
            self.send_error(404, "Not a file of the game")
            return None
        stat = os.fstat(f.fileno())
        modified = self.date_time_string(int(os.stat(path).st_mtime))
        if self.headers.get("If-Modified-Since") == modified:
            f.close()
            self.send_response(304)
            self.end_headers()
            return None
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", encoding)
        self.send_header("Content-Length", str(stat.st_size))
        self.send_header("Last-Modified", modified)
        self.end_headers()
        return f

    def list_directory(self, path):
        self.send_error(404, "Not a file of the game")
        return None

    def end_headers(self):
        # Kept, but checked again before use: a rebuilt game is picked up by reloading the page.
        self.send_header("Cache-Control", "no-cache")
        # What is sent depends on the encodings the browser takes.
        self.send_header("Vary", "Accept-Encoding")
        super().end_headers()

    def log_message(self, *args):
        pass


def main():
    folder, port = sys.argv[1], int(sys.argv[2])
    handler = functools.partial(Handler, directory=folder)
    try:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    except OSError:
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)  # that port is taken: any free one
    print(f"The game is served at http://127.0.0.1:{server.server_address[1]}/ (Ctrl-C stops it)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
