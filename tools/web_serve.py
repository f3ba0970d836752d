#!/usr/bin/env python3
"""Serves the browser version's own files on 127.0.0.1: python3 tools/web_serve.py FOLDER PORT

Only the page and what it loads are served (the build folder beside them holds CMakeCache.txt,
the build's libraries and the like, which are nobody's business); anything else, folders
included, is 404. PORT 0, or a port that is taken, takes any free one. The first line says where
the game is.
"""
import functools
import http.server
import os
import sys
import urllib.parse

# Beside the page: the page, its scripts, the game's code and data, its font, icons and manifest.
PAGE_KINDS = (".html", ".js", ".wasm", ".data", ".ttf", ".png", ".webmanifest")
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
                      ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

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
        return super().send_head()

    def list_directory(self, path):
        self.send_error(404, "Not a file of the game")
        return None

    def end_headers(self):
        # A rebuilt game is picked up by reloading the page.
        self.send_header("Cache-Control", "no-store")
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
