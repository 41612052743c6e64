"""An S3 service on 127.0.0.1 that checks every request's AWS Signature Version 4.

usage: /usr/bin/python3 s3_front.py S3RVER_JS DATA TRANSCRIPT BUCKET ACCESS_KEY SECRET

Starts npm's s3rver (which stores the objects but checks no signature) with the bucket BUCKET in
DATA, and before it a front on a free port that refuses, in S3's words, a request whose signature
Debian's botocore does not compute the same with ACCESS_KEY and SECRET, whose
x-amz-content-sha256 is missing or not the body's SHA-256, or whose x-amz-date is more than 15
minutes from the front's clock (moved by the seconds in DATA/skew when that file exists). While
DATA/answer holds "html" it answers every request with a web page, while it holds "redirect URL"
with a move to URL. Prints
its port once it listens, appends "METHOD PATH[?QUERY] [CONTENT-TYPE|CACHE-CONTROL]" for every
request it passes on to TRANSCRIPT, and ends when its standard input closes.
"""
import ctypes
import datetime
import hashlib
import http.client
import http.server
import os
import re
import signal
import socket
import subprocess
import sys
import threading
import time

from botocore.auth import S3SigV4Auth
from botocore.awsrequest import AWSRequest
from botocore.credentials import Credentials

s3rver_js, data, transcript, bucket, access_key, secret = sys.argv[1:7]
lock = threading.Lock()


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def error_xml(code, message):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<Error><Code>%s</Code><Message>%s</Message>'
            '</Error>' % (code, message)).encode()


class Front(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def refuse(self, status, code, message):
        body = error_xml(code, message)
        self.send_response(status)
        self.send_header("Content-Type", "application/xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def stand_in(self, answer):
        """What a server that is no S3 service answers: a web page, or a move to elsewhere."""
        if answer[0] == "html":
            body = b"<!DOCTYPE html><html><body><h1>Welcome</h1></body></html>"
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
        else:
            body = b""
            self.send_response(301)
            self.send_header("Location", answer[1] + self.path)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def problem(self, body):
        """Why the request is refused, as (status, code, message); None when it is right."""
        header = self.headers.get("Authorization", "")
        m = re.fullmatch(r"AWS4-HMAC-SHA256 Credential=([^/]+)/(\d{8})/([^/]+)/s3/aws4_request, "
                         r"SignedHeaders=([a-z0-9;-]+), Signature=([0-9a-f]{64})", header)
        if not m:
            return 403, "AccessDenied", "No AWS Signature Version 4."
        key, day, region, signed, signature = m.groups()
        if key != access_key:
            return 403, "InvalidAccessKeyId", "Unknown key."
        names = signed.split(";")
        for needed in ("host", "x-amz-content-sha256", "x-amz-date"):
            if needed not in names:
                return 403, "AccessDenied", needed + " is not signed."
        claimed = self.headers.get("x-amz-content-sha256")
        if claimed != hashlib.sha256(body).hexdigest():
            return 400, "XAmzContentSHA256Mismatch", "The body's SHA-256 differs."
        amz_date = self.headers.get("x-amz-date", "")
        try:
            sent = datetime.datetime.strptime(amz_date, "%Y%m%dT%H%M%SZ").replace(
                tzinfo=datetime.timezone.utc).timestamp()
        except ValueError:
            return 403, "AccessDenied", "Bad x-amz-date."
        skew_file = os.path.join(data, "skew")
        skew = int(open(skew_file).read()) if os.path.exists(skew_file) else 0
        if abs(time.time() + skew - sent) > 15 * 60:
            return 403, "RequestTimeTooSkewed", "The difference is too large."
        if day != amz_date[:8]:
            return 403, "SignatureDoesNotMatch", "The scope's day is not the request's."
        request = AWSRequest(method=self.command, url="http://" + self.headers["Host"] + self.path,
                             headers={n: self.headers.get(n, "") for n in names}, data=body)
        signer = S3SigV4Auth(Credentials(access_key, secret), "s3", region)
        request.context["timestamp"] = amz_date
        canonical = signer.canonical_request(request)
        expected = signer.signature(signer.string_to_sign(request, canonical), request)
        if expected != signature:
            return 403, "SignatureDoesNotMatch", "The signature differs."
        return None

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length) if length else b""
        answer_file = os.path.join(data, "answer")
        if os.path.exists(answer_file):
            return self.stand_in(open(answer_file).read().split())
        problem = self.problem(body)
        if problem:
            return self.refuse(*problem)
        line = self.command + " " + self.path
        if self.command == "PUT":
            line += " %s|%s" % (self.headers.get("Content-Type"), self.headers.get("Cache-Control"))
        with lock:
            with open(transcript, "a") as log:
                log.write(line + "\n")
        connection = http.client.HTTPConnection("127.0.0.1", s3rver_port, timeout=30)
        connection.putrequest(self.command, self.path, skip_host=True, skip_accept_encoding=True)
        for name, value in self.headers.items():
            if name.lower() not in ("connection", "expect"):
                connection.putheader(name, value)
        connection.endheaders(body if body or self.command == "PUT" else None)
        reply = connection.getresponse()
        answer = reply.read()
        self.send_response(reply.status)
        for name, value in reply.getheaders():
            if name.lower() not in ("connection", "transfer-encoding", "content-length", "date",
                                    "server"):
                self.send_header(name, value)
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(answer)
        connection.close()

    do_GET = do_PUT = do_DELETE = do_HEAD = do_POST = handle_any


def end_with_front():
    # s3rver ends with the front however the front ends, and holds none of its pipes.
    ctypes.CDLL(None).prctl(1, signal.SIGTERM)  # PR_SET_PDEATHSIG


s3rver_port = free_port()
s3rver = subprocess.Popen(
    ["node", s3rver_js, "-d", data, "-a", "127.0.0.1", "-p", str(s3rver_port), "--silent",
     "--allow-mismatched-signatures", "--configure-bucket", bucket],
    stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
    preexec_fn=end_with_front)
signal.signal(signal.SIGTERM, lambda *_: (s3rver.terminate(), os._exit(0)))
for _ in range(300):
    try:
        socket.create_connection(("127.0.0.1", s3rver_port), timeout=1).close()
        break
    except OSError:
        if s3rver.poll() is not None:
            sys.exit("s3rver ended")
        time.sleep(0.05)

server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Front)
threading.Thread(target=server.serve_forever, daemon=True).start()
print(server.server_address[1], flush=True)
sys.stdin.read()
s3rver.terminate()
s3rver.wait(5)
