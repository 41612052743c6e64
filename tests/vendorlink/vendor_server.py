"""A small stand-in for the vendor's web server, for the vendor tests.

usage: /usr/bin/python3 vendor_server.py ROOT LOG

Serves the files below ROOT on 127.0.0.1 at a free port and prints that port as one line once it
listens. A folder is answered with an index page in the vendor's layout: its ".listing" file
when it has one (for pages made by hand), otherwise a page listing its files. Every request's path
is appended to LOG exactly as it arrived.

ROOT/.modes makes chosen paths misbehave, one "PATH MODE" line each (PATH as requested):
  slow      success, then one byte every 0.2 s for as long as the client listens
  endless   success, then data as fast as the client takes it
  huge      success announcing 10 GB, then data as fast as the client takes it
  404, 302  that status with a small body (302 with a Location)
  to:URL    302 with the Location URL
A request through a proxy names the whole address as its path, so the server serves as a proxy too.
The server ends when its standard input closes, so it never outlives the test that started it.
"""

import html
import http.server
import os
import sys
import threading
import time


class VendorHandler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        with open(self.server.log_path, "a", encoding="latin-1") as log:
            log.write(self.path + "\n")
        mode = self.mode()
        if mode is None:
            super().do_GET()
            return
        try:
            self.misbehave(mode)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up, as it should

    def mode(self):
        modes = os.path.join(self.directory, ".modes")
        if not os.path.isfile(modes):
            return None
        with open(modes, encoding="latin-1") as lines:
            for line in lines:
                path, _, mode = line.rstrip("\n").rpartition(" ")
                if path == self.path:
                    return mode
        return None

    def misbehave(self, mode):
        if mode in ("404", "302") or mode.startswith("to:"):
            body = b"<html>not the file</html>"
            self.send_response(404 if mode == "404" else 302)
            if mode != "404":
                self.send_header("Location", mode[3:] if mode.startswith("to:") else "/elsewhere")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        self.send_response(200)
        if mode == "huge":
            self.send_header("Content-Length", str(10 ** 10))
        self.end_headers()
        chunk = b"x" * 65536
        while True:
            if mode == "slow":
                self.wfile.write(b"x")
                self.wfile.flush()
                time.sleep(0.2)
            else:
                self.wfile.write(chunk)

    def send_head(self):
        path = self.translate_path(self.path)
        if not os.path.isdir(path):
            return super().send_head()
        listing = os.path.join(path, ".listing")
        if os.path.isfile(listing):
            with open(listing, "rb") as page:
                body = page.read()
        else:
            body = self.index_page(path).encode("latin-1")
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        return None

    def index_page(self, folder):
        title = html.escape(self.path)
        lines = [f"<HTML><HEAD><TITLE>{title}</TITLE></HEAD><BODY><H1>{title}</H1><HR>",
                 '<A HREF="../">[To Parent Directory]</A><BR>']
        for name in sorted(os.listdir(folder)):
            if not name.startswith("."):
                lines.append(f'<A HREF="{name}">{name}</A><BR>')
        lines.append("<HR></BODY></HTML>")
        return "\r\n".join(lines) + "\r\n"

    def log_message(self, format, *args):
        pass


def main():
    root, log_path = sys.argv[1], sys.argv[2]
    handler = lambda *args, **kwargs: VendorHandler(*args, directory=root, **kwargs)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    server.log_path = log_path
    print(server.server_address[1], flush=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    sys.stdin.read()  # returns when the test closes our input or ends


if __name__ == "__main__":
    main()
