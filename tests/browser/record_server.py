"""Records the form posts a store sends: listens on 127.0.0.1 on a free port, prints the port,
and appends each POST as one JSON line (path, content type, body) to the file it is given."""

import json
import sys
from http.server import BaseHTTPRequestHandler, HTTPServer


class Recorder(BaseHTTPRequestHandler):
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length).decode("ascii", "replace")
        with open(sys.argv[1], "a", encoding="utf-8") as log:
            log.write(json.dumps({"path": self.path,
                                  "type": self.headers.get("Content-Type", ""),
                                  "body": body}) + "\n")
        page = b"<!DOCTYPE html><html lang=en><title>Recorded</title><p>Recorded</p></html>"
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(page)))
        self.end_headers()
        self.wfile.write(page)

    def do_GET(self):  # the browser's own requests after a post, such as its icon
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


class QuietServer(HTTPServer):
    def handle_error(self, request, client_address):
        pass  # a browser closing its connection early is no failure of the store


server = QuietServer(("127.0.0.1", 0), Recorder)
print(server.server_address[1], flush=True)
server.serve_forever()
