"""Serves a folder and a few odd answers on loopback, by http and https. Prints the two ports.

usage: echo_server.py FOLDER    (it writes its certificate to FOLDER/cert.pem)
"""

import http.server
import os
import ssl
import subprocess
import sys
import threading
import time


BROKEN = {
    "/overflowing-length": b"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nab",
    "/two-lengths": b"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Length: 10\r\n\r\n0123456789",
    "/bad-chunk": b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\nzz\r\n",
    # Parts whatever range was asked for, of a whole whose length is not told.
    "/part-from-0": b"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 0-9/*\r\nContent-Length: 10\r\n\r\n0123456789",
    "/part-from-3": b"HTTP/1.1 206 Partial Content\r\nContent-Range: bytes 3-9/*\r\nContent-Length: 7\r\n\r\n3456789",
    # Answers of the redirect class that lead nowhere, each with a body that is not the file.
    "/moved-nowhere": b"HTTP/1.1 302 Found\r\nContent-Length: 5\r\n\r\nmoved",
    "/not-modified": b"HTTP/1.1 304 Not Modified\r\n\r\n",
    "/choices": b"HTTP/1.1 300 Multiple Choices\r\nContent-Length: 7\r\n\r\nchoices",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/short-range":
            # A range answered with less than the whole file holds.
            self.send_response(206)
            self.send_header("Content-Range", "bytes 0-3/10")
            self.send_header("Content-Length", "4")
            self.end_headers()
            self.wfile.write(b"some")
            return
        if self.path == "/long-error":
            # An error page far longer than any message.
            self.send_response(404)
            self.send_header("Content-Length", str(1 << 20))
            self.end_headers()
            self.wfile.write(b"e" * (1 << 20))
            return
        if self.path.startswith("/to-plain/"):
            return self.to_plain()
        if self.path in BROKEN:
            # Raw bytes, for answers that no well-behaved server gives.
            self.wfile.write(BROKEN[self.path])
            self.close_connection = True
            return
        if self.path == "/endless-headers":
            return self.endless_headers()
        if self.path not in ("/stall", "/cut"):
            return super().do_GET()
        self.send_response(200)
        if self.path == "/cut":
            self.send_header("Content-Length", "100")
        self.end_headers()
        self.wfile.write(b"some")
        if self.path == "/stall":
            threading.Event().wait()

    def endless_headers(self):
        self.wfile.write(b"HTTP/1.1 200 OK\r\n")
        for line in range(10000):
            time.sleep(0.02)
            try:
                self.wfile.write(b"X-Line-%d: more\r\n" % line)
                self.wfile.flush()
            except OSError:
                break
        self.close_connection = True

    def do_POST(self):
        body = self.rfile.read(int(self.headers["Content-Length"]))
        if self.path.startswith("/to-plain/"):
            return self.to_plain()
        self.send_response(200)
        self.send_header("X-Type", self.headers["Content-Type"])
        self.end_headers()
        self.wfile.write(body)

    def to_plain(self):
        # The same path on the plain server, by a redirect that keeps a POST a POST.
        self.send_response(307)
        self.send_header("Location", f"http://127.0.0.1:{plain.server_port}/{self.path.removeprefix('/to-plain/')}")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *_):
        pass


os.chdir(sys.argv[1])
subprocess.run(
    "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout key.pem -out cert.pem "
    "-subj /CN=test -addext subjectAltName=IP:127.0.0.1".split(), check=True, capture_output=True)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain("cert.pem", "key.pem")

plain, secure = (http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler) for _ in range(2))
secure.socket = context.wrap_socket(secure.socket, server_side=True)
print(plain.server_port, secure.server_port, sep="\n", flush=True)
threading.Thread(target=secure.serve_forever).start()
plain.serve_forever()
