"""The HTTP side of the development server: files with ranges, faults, a request log and telemetry."""

import email.parser
import hashlib
import email.policy
import http.server
import json
import os
import re
import threading
from dataclasses import asdict, dataclass, field
from pathlib import Path
from urllib.parse import parse_qsl, unquote, urlsplit

CONTROL = "/_control/"
TELEMETRY = "/telemetry/"
STATISTICS = ("/perf_info", "/perf_event")
FAULT_KINDS = ("404", "500", "silent", "stall", "cut", "corrupt", "ignore-ranges", "slow")


@dataclass
class Request:
    """One entry of the log. `fields` holds the query and the form; an uploaded file is there as its text."""

    method: str
    path: str
    query: str
    headers: dict
    body: str
    fields: dict = field(default_factory=dict)

    @property
    def range(self):
        return self.headers.get("range", "")


@dataclass
class Fault:
    kind: str = ""
    after: int = 0
    times: int = -1


def form_fields(content_type, body):
    if content_type.startswith("application/x-www-form-urlencoded"):
        return dict(parse_qsl(body.decode(errors="replace"), keep_blank_values=True))
    if not content_type.startswith("multipart/form-data"):
        return {}
    message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(
        f"Content-Type: {content_type}\r\n\r\n".encode() + body)
    return {part.get_param("name", header="content-disposition"): part.get_payload(decode=True).decode(errors="replace")
            for part in message.iter_parts()}


class ContentServer(http.server.ThreadingHTTPServer):
    request_queue_size = 128

    def __init__(self, root, port=0):
        # A port that is taken closes the server inside the base constructor, which then needs this already.
        self.closing = threading.Event()
        super().__init__(("127.0.0.1", port), Handler)
        self.root = Path(root).resolve()
        self._lock = threading.Lock()
        self._faults = {}
        self._log = []
        self.statistics_key = ""

    def set_statistics_key(self, key):
        """Statistics reports whose flag this key does not sign are answered 403. Empty: none is checked."""
        self.statistics_key = key

    def flag_holds(self, fields):
        if not self.statistics_key:
            return True
        text = fields.get("time", "") + fields.get("version", "") + self.statistics_key
        return fields.get("flag", "") == hashlib.md5(text.encode()).hexdigest().upper()

    def set_fault(self, path, kind, after=0, times=-1):
        """Spoils the next `times` answers for a path (-1: all of them). The path "*" stands for every other one."""
        if kind not in FAULT_KINDS:
            raise ValueError(f"Unknown fault {kind!r}")
        with self._lock:
            self._faults[path] = Fault(kind, int(after), int(times))

    def clear_faults(self):
        with self._lock:
            self._faults.clear()

    def requests(self, prefix=""):
        with self._lock:
            return [request for request in self._log if request.path.startswith(prefix)]

    def clear_requests(self):
        with self._lock:
            self._log.clear()

    def record(self, request):
        """Logs a request, and gives the fault that its answer is to have."""
        with self._lock:
            self._log.append(request)
            for fault in (self._faults.get(request.path), self._faults.get("*")):
                if fault and fault.times != 0:
                    fault.times -= 1
                    return fault
            return Fault()

    def server_close(self):
        self.closing.set()
        super().server_close()


class Handler(http.server.BaseHTTPRequestHandler):
    def handle(self):
        try:
            super().handle()
        except ConnectionError:
            pass  # Clients abort downloads all the time, some before their request is complete.

    def do_GET(self):
        length = self.headers.get("Content-Length", "0").strip()
        if not (length.isascii() and length.isdigit()):
            return self.reply(400, f"Content-Length {length!r} is not a count of bytes".encode())
        self.answer(self.read_request(int(length)))

    do_POST = do_GET

    def log_message(self, *_):
        pass

    def read_request(self, length):
        url = urlsplit(self.path)
        body = self.rfile.read(length)
        fields = dict(parse_qsl(url.query, keep_blank_values=True))
        fields.update(form_fields(self.headers.get("Content-Type", ""), body))
        headers = {name.lower(): value for name, value in self.headers.items()}
        return Request(self.command, unquote(url.path), url.query, headers, body.decode(errors="replace"), fields)

    def answer(self, request):
        if request.path.startswith(CONTROL):
            return self.control(request.path.removeprefix(CONTROL), request.fields)
        fault = self.server.record(request)
        if fault.kind == "silent":
            self.server.closing.wait()
        elif fault.kind in ("404", "500"):
            self.reply(int(fault.kind))
        elif request.path in STATISTICS:
            self.reply(200, b"ok") if self.server.flag_holds(request.fields) else self.reply(403)
        elif request.method == "POST" or request.path.startswith(TELEMETRY):
            self.reply(200, b"ok")
        else:
            self.serve_file(request, fault)

    def control(self, command, fields):
        if command not in ("set_fault", "clear_faults", "requests", "clear_requests", "set_statistics_key"):
            return self.reply(404)
        try:
            result = getattr(self.server, command)(**fields)
        except (TypeError, ValueError) as error:
            return self.reply(400, str(error).encode())
        self.reply(200, json.dumps(result, default=asdict).encode())

    def reply(self, status, body=b"", length=None, content_range=None):
        self.send_response(status)
        self.send_header("Content-Length", len(body) if length is None else length)
        if content_range:
            self.send_header("Content-Range", "bytes " + content_range)
        self.end_headers()
        self.wfile.write(body)

    def serve_file(self, request, fault):
        path = Path(os.path.normpath(self.server.root / request.path.lstrip("/")))
        if not path.is_relative_to(self.server.root) or not path.is_file():
            return self.reply(404)
        with path.open("rb") as file:
            size = os.fstat(file.fileno()).st_size
            start, end = 0, size
            asked = re.fullmatch(r"bytes=(\d+)-(\d*)", request.range)
            if not asked or fault.kind == "ignore-ranges":
                self.reply(200, length=size)
            else:
                start, end = int(asked[1]), min(size, int(asked[2] or size) + 1)
                if start >= end:
                    return self.reply(416, content_range=f"*/{size}")
                self.reply(206, length=end - start, content_range=f"{start}-{end - 1}/{size}")
            self.send_body(file, start, end, fault)

    def send_body(self, file, start, end, fault):
        def send(first, last):
            if first < last:
                self.connection.sendfile(file, first, last - first)

        if fault.kind == "slow":
            # A tenth of a second's share at a time, so that about `after` bytes go out each second.
            step = max(1, fault.after // 10)
            for first in range(start, end, step):
                send(first, min(end, first + step))
                if self.server.closing.wait(0.1):
                    return
            return
        spot = start + fault.after
        if fault.kind not in ("stall", "cut", "corrupt") or spot >= end:
            return send(start, end)
        send(start, spot)
        if fault.kind == "stall":
            self.server.closing.wait()
        elif fault.kind == "corrupt":
            self.wfile.write(bytes([os.pread(file.fileno(), 1, spot)[0] ^ 0xFF]))
            send(spot + 1, end)
