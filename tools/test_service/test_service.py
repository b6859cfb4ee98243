#!/usr/bin/python3
"""The local web service of the tests, the benchmarks and the demo.

On 127.0.0.1 only, it plays the maker's web service, the package host and the ticket service,
over HTTP and HTTPS, and fails on request so that tests can see every error path.

    test_service.py serve --state DIR [--http-port N] [--https-port N] [--ready-file F]
                          [--lifetime SECONDS] [--parent-pid PID]
    test_service.py certs DIR

The state folder holds certs/ (made on first use), files/ (package files, "/files/<path>"),
config/ ("/api/install/<id>" serves config/<id>.ini) and the ready file with the ports.

Service endpoints:
    GET  /files/<path>             the file, with Range (206, Content-Range), Content-Length,
                                   Last-Modified; 416 for a range past the end
    ANY  /redirect/<n>/<path>      302 to /redirect/<n-1>/<path>, the last to /<path>
    GET  /api/install/<id>         config/<id>.ini (the query is in the record)
    GET  /api/update/check         config/update_check.json or {"code":0,"result":[]}
    GET  /api/setting/general      config/setting_general.json or retry numbers 3 / interval 5
    POST /api/stat                 recorded with its decrypted plain text ("stat"); {"code":0}
    POST /api/v2/tickets           recorded with its multipart parts ("ticket"; zip attachments
                                   with their entries); 201 {"id":<n>}

Control endpoints (not recorded):
    GET  /_control/info                    ports and folders as JSON
    POST /_control/faults                  {"path": P, "attempts": [F, ...], "repeat": false}
                                           attempt k of P gets F[k-1]; later ones are normal
                                           (or get the last F when "repeat" is true)
    POST /_control/reset?prefix=P          forgets faults, attempt counts and records under P
    GET  /_control/requests?prefix=P       the records of requests under P, oldest first
    GET  /_control/body?seq=N              the body of request N, byte for byte
    PUT  /_control/files/<path>            stores the body as files/<path>
    PUT  /_control/config/<name>           stores the body as config/<name>

A fault F is an object with any of:
    "when_agent": text       the fault holds only for that User-Agent; other requests get the
                             fault "otherwise" (default: none)
    "status": code           answer with that status (JSON body {"code": code})
    "location": text         Location header of that answer
    "headers": {name: text}  extra response headers
    "drop": true             close the connection, no answer (after stall_before_headers, if given)
    "stall_before_headers": s    wait s seconds (at most 120) before answering
    "cut_after": n           send the headers and n body bytes, then close
    "content_length": n      announce n as Content-Length, then send the real body and close
    "corrupt_at": n          flip the bits of the body byte at offset n
    "rate": bytes_per_second send the body at that pace
    "stall_after": n         send n body bytes, then send nothing for "stall_seconds" (default
                             30, at most 120) and close
    "drip": s                send the whole answer, status line and headers included, one byte
                             every s seconds (for at most 120 seconds, then close)
    "ignore_range": true     answer a ranged request for a file with the whole file (200)

A connection that is never accepted: the "blackhole" port of /_control/info (its accept queue
is full, so a connection attempt neither completes nor fails); a redirect loop: a fault with
"status": 302 and a "location" naming the same path, with "repeat": true.
"""
import argparse
import email.utils
import http.server
import json
import os
import posixpath
import signal
import socket
import ssl
import struct
import sys
import threading
import time
import urllib.parse

HOST = "127.0.0.1"
MAX_RECORDED_BODY = 64 * 1024 * 1024
MAX_STALL_SECONDS = 120
CHUNK = 1024 * 1024


class State:
    """Faults, attempt counts and the request record, shared by every listener."""

    def __init__(self, root, ports):
        self.root = root
        self.files = os.path.join(root, "files")
        self.config = os.path.join(root, "config")
        self.ports = ports
        self.lock = threading.Lock()
        self.faults = {}
        self.attempts = {}
        self.records = []
        self.bodies = {}
        self.next_seq = 1
        self.next_ticket = 1

    def fault_for(self, path):
        with self.lock:
            count = self.attempts.get(path, 0) + 1
            self.attempts[path] = count
            plan = self.faults.get(path)
        if not plan:
            return {}
        attempts = plan.get("attempts", [])
        if isinstance(attempts, dict):
            attempts = [attempts]
        if count <= len(attempts):
            return attempts[count - 1] or {}
        if plan.get("repeat") and attempts:
            return attempts[-1] or {}
        return {}

    def record(self, entry, body):
        with self.lock:
            entry["seq"] = self.next_seq
            self.next_seq += 1
            self.records.append(entry)
            self.bodies[entry["seq"]] = body[:MAX_RECORDED_BODY]
            return entry["seq"]

    def reset(self, prefix):
        with self.lock:
            for table in (self.faults, self.attempts):
                for key in [k for k in table if k.startswith(prefix)]:
                    del table[key]
            kept = []
            for entry in self.records:
                if entry["path"].startswith(prefix):
                    self.bodies.pop(entry["seq"], None)
                else:
                    kept.append(entry)
            self.records = kept


# The installer's outcome-report secret (its settings hold the same value): the key is the MD5
# text of it, the IV the first 16 characters of the MD5 text of the key.
OUTCOME_REPORT_SECRET = b"7c41e2b8-95d3-4a6f-b0e7-2f9d84c1a365"


def decrypt_outcome_report(body):
    """The plain text of an outcome report body {"stat": "<Base64>"}: AES-256-CBC with PKCS#7,
    then the zero bytes the installer pads with removed; None when it does not decrypt."""
    import base64
    import hashlib
    try:
        from cryptography.hazmat.primitives import padding
        from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
        cipher_text = base64.b64decode(json.loads(body.decode("utf-8"))["stat"], validate=True)
        key = hashlib.md5(OUTCOME_REPORT_SECRET).hexdigest().encode()
        iv = hashlib.md5(key).hexdigest()[:16].encode()
        decryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).decryptor()
        padded = decryptor.update(cipher_text) + decryptor.finalize()
        unpadder = padding.PKCS7(128).unpadder()
        plain = unpadder.update(padded) + unpadder.finalize()
        return plain.rstrip(b"\0").decode("utf-8")
    except Exception:  # anything that is not a sound report is recorded as None
        return None


def parse_ticket(content_type, body):
    """The parts of a ticket's multipart body, in order: {"name", "filename" (file parts only),
    "size", "text" (UTF-8 field values), "zip_entries" (file parts that are zip archives: the
    names and texts of their entries)}; None when the body is not well-formed multipart."""
    import io
    import zipfile
    marker = "boundary="
    if not content_type or marker not in content_type:
        return None
    boundary = content_type.split(marker, 1)[1].strip().strip('"').encode("latin-1")
    pieces = (b"\r\n" + body).split(b"\r\n--" + boundary)
    if len(pieces) < 2 or pieces[0] != b"" or pieces[-1] != b"--\r\n":
        return None
    parts = []
    for piece in pieces[1:-1]:
        if not piece.startswith(b"\r\n") or b"\r\n\r\n" not in piece:
            return None
        head, value = piece[2:].split(b"\r\n\r\n", 1)
        lines = head.decode("utf-8").split("\r\n")
        disposition = [line for line in lines if line.lower().startswith("content-disposition:")]
        if len(disposition) != 1:
            return None
        fields = {}
        for item in disposition[0].split(";")[1:]:
            key, _, text = item.strip().partition("=")
            fields[key] = text.strip('"')
        part = {"name": fields.get("name"), "size": len(value), "headers": lines}
        if "filename" in fields:
            part["filename"] = fields["filename"]
            try:
                with zipfile.ZipFile(io.BytesIO(value)) as archive:
                    part["zip_entries"] = [
                        {"name": info.filename,
                         "text": archive.read(info).decode("utf-16-le", "replace").lstrip("\ufeff")}
                        for info in archive.infolist()]
            except zipfile.BadZipFile:
                pass
        else:
            part["text"] = value.decode("utf-8", "replace")
        parts.append(part)
    return parts


class DripWriter:
    """Stands in for a handler's wfile: every byte goes out on its own, `interval` seconds apart,
    until `seconds` have passed; then the connection is given up."""

    def __init__(self, raw, interval, seconds):
        self.raw = raw
        self.interval = interval
        self.end = time.monotonic() + seconds
        self.closed = False

    def write(self, data):
        for value in bytes(data):
            if time.monotonic() >= self.end:
                raise ConnectionAbortedError("drip time is over")
            self.raw.write(bytes([value]))
            self.raw.flush()
            time.sleep(self.interval)
        return len(data)

    def flush(self):
        if not self.raw.closed:
            self.raw.flush()

    def close(self):
        self.closed = True
        self.raw.close()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "OrvaTestService/1.0"
    # Slow or silent clients never keep a handler thread for long.
    timeout = 60

    def log_message(self, format, *args):  # noqa: A002 - the base class's name
        if os.environ.get("ORVA_TEST_SERVICE_VERBOSE"):
            sys.stderr.write("test-service: " + (format % args) + "\n")

    # Every verb, in any letter case ("Get" included), goes to one dispatcher.
    def __getattr__(self, name):
        if name.startswith("do_"):
            return self.dispatch
        raise AttributeError(name)

    @property
    def state(self):
        return self.server.state

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        if length <= 0:
            return b""
        chunks = []
        left = length
        while left > 0:
            data = self.rfile.read(min(left, CHUNK))
            if not data:
                break
            chunks.append(data)
            left -= len(data)
        return b"".join(chunks)

    def dispatch(self):
        parsed = urllib.parse.urlsplit(self.path)
        path = urllib.parse.unquote(parsed.path)
        body = self.read_body()
        if path.startswith("/_control/"):
            return self.control(path, parsed.query, body)

        entry = {
            "method": self.command,
            "path": path,
            "query": parsed.query,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body_size": len(body),
            "scheme": self.server.scheme,
            "time": time.time(),
        }
        if path == "/api/stat":
            entry["stat"] = decrypt_outcome_report(body)
        if path == "/api/v2/tickets":
            entry["ticket"] = parse_ticket(self.headers.get("Content-Type"), body)
        self.state.record(entry, body)

        fault = self.state.fault_for(path)
        if "when_agent" in fault and self.headers.get("User-Agent", "") != fault["when_agent"]:
            fault = fault.get("otherwise", {})
        if fault.get("drop"):
            # A stall first, when one is asked for: the connection breaks after that wait.
            delay = min(float(fault.get("stall_before_headers", 0)), MAX_STALL_SECONDS)
            if delay > 0 and self.wait_for_close(delay):
                self.close_connection = True
                return
            return self.drop()
        if fault.get("drip"):
            self.close_connection = True
            self.wfile = DripWriter(self.wfile, float(fault["drip"]), MAX_STALL_SECONDS)
        stall = min(float(fault.get("stall_before_headers", 0)), MAX_STALL_SECONDS)
        if stall > 0 and self.wait_for_close(stall):
            self.close_connection = True
            return
        if "status" in fault:
            status = int(fault["status"])
            payload = fault.get("body", json.dumps({"code": status}))
            return self.send_bytes(status, payload.encode(), "application/json", fault)

        if path.startswith("/files/"):
            return self.serve_file(os.path.join(self.state.files, path[len("/files/"):]), fault)
        if path.startswith("/redirect/"):
            return self.redirect(path, parsed.query, fault)
        if path.startswith("/api/install/"):
            name = path[len("/api/install/"):]
            return self.serve_file(os.path.join(self.state.config, name + ".ini"), fault)
        if path == "/api/update/check":
            return self.serve_json_file("update_check.json", {"code": 0, "result": []}, fault)
        if path == "/api/setting/general":
            return self.serve_json_file("setting_general.json",
                                        {"download_retry_numbers": 3, "download_retry_interval": 5}, fault)
        if path == "/api/stat":
            return self.send_bytes(200, b'{"code":0}', "application/json", fault)
        if path == "/api/v2/tickets":
            with self.state.lock:
                ticket = self.state.next_ticket
                self.state.next_ticket += 1
            return self.send_bytes(201, json.dumps({"id": ticket}).encode(), "application/json", fault)
        return self.send_bytes(404, b'{"code":404}', "application/json", fault)

    # --- answers -------------------------------------------------------------------------

    def drop(self):
        """Resets the connection (RST, no FIN first): the client's read fails."""
        self.close_connection = True
        try:
            self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            os.close(self.connection.detach())
        except OSError:
            pass

    def wait_for_close(self, seconds):
        """Waits up to `seconds`; True when the client closed the connection meanwhile."""
        end = time.monotonic() + seconds
        sock = self.connection
        while True:
            left = end - time.monotonic()
            if left <= 0:
                return False
            sock.settimeout(min(left, 0.25))
            try:
                if not sock.recv(1, socket.MSG_PEEK):
                    return True
            except (socket.timeout, BlockingIOError):
                pass
            except ValueError:
                # A TLS socket cannot peek: the wait runs its whole time.
                time.sleep(min(left, 0.25))
            except (OSError, ssl.SSLError):
                return True
            finally:
                sock.settimeout(self.timeout)

    def send_head(self, status, length, content_type, fault, extra=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        announced = fault.get("content_length", length)
        self.send_header("Content-Length", str(announced))
        for name, value in (extra or {}).items():
            self.send_header(name, value)
        if "location" in fault:
            self.send_header("Location", fault["location"])
        for name, value in fault.get("headers", {}).items():
            self.send_header(name, value)
        if any(k in fault for k in ("content_length", "cut_after", "stall_after")):
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()

    def send_bytes(self, status, payload, content_type, fault, extra=None):
        self.send_head(status, len(payload), content_type, fault, extra)
        if self.command.upper() != "HEAD":
            self.send_body_bytes(payload, 0, fault)

    def send_body_bytes(self, payload, offset, fault):
        """Sends payload (the body from `offset` on) with the fault's cut, corruption and pace."""
        self.send_body(lambda start, size: payload[start - offset:start - offset + size], offset,
                       offset + len(payload), fault, None)

    def send_body(self, read, start, end, fault, fileobj):
        cut = fault.get("cut_after")
        stall_after = fault.get("stall_after")
        limit = end if cut is None else min(end, start + int(cut))
        corrupt = fault.get("corrupt_at")
        rate = fault.get("rate")
        plain = cut is None and stall_after is None and corrupt is None and rate is None and not fault.get("drip")
        if plain and fileobj is not None and self.server.scheme == "http":
            self.wfile.flush()
            self.connection.sendfile(fileobj, start, end - start)
            return
        position = start
        begun = time.monotonic()
        while position < limit:
            size = min(CHUNK if rate is None else max(1, int(rate) // 10), limit - position)
            if stall_after is not None and position < start + int(stall_after) <= position + size:
                size = start + int(stall_after) - position
            data = read(position, size)
            if not data:
                break
            if corrupt is not None and position <= int(corrupt) < position + len(data):
                index = int(corrupt) - position
                data = data[:index] + bytes([data[index] ^ 0xFF]) + data[index + 1:]
            self.wfile.write(data)
            position += len(data)
            if stall_after is not None and position == start + int(stall_after):
                self.wfile.flush()
                seconds = min(float(fault.get("stall_seconds", 30)), MAX_STALL_SECONDS)
                self.wait_for_close(seconds)
                break
            if rate is not None:
                due = begun + (position - start) / float(rate)
                pause = due - time.monotonic()
                if pause > 0:
                    time.sleep(pause)
        if position < end:
            self.close_connection = True

    def serve_file(self, full_path, fault):
        root = os.path.realpath(self.state.root)
        full_path = os.path.realpath(full_path)
        if not full_path.startswith(root + os.sep) or not os.path.isfile(full_path):
            return self.send_bytes(404, b'{"code":404}', "application/json", fault)
        size = os.path.getsize(full_path)
        modified = email.utils.formatdate(os.path.getmtime(full_path), usegmt=True)
        status, start, end, extra = 200, 0, size, {"Last-Modified": modified, "Accept-Ranges": "bytes"}
        wanted = None if fault.get("ignore_range") else self.headers.get("Range")
        if wanted and wanted.startswith("bytes="):
            first, _, last = wanted[len("bytes="):].split(",")[0].strip().partition("-")
            try:
                if first == "":
                    start = max(0, size - int(last))
                else:
                    start = int(first)
                    if last:
                        end = min(size, int(last) + 1)
            except ValueError:
                start = 0
            if start >= size:
                extra["Content-Range"] = "bytes */%d" % size
                return self.send_bytes(416, b"", "application/octet-stream", fault, extra)
            status = 206
            extra["Content-Range"] = "bytes %d-%d/%d" % (start, end - 1, size)
        self.send_head(status, end - start, "application/octet-stream", fault, extra)
        if self.command.upper() == "HEAD":
            return
        with open(full_path, "rb") as source:
            def read(position, count):
                source.seek(position)
                return source.read(count)
            self.send_body(read, start, end, fault, source)

    def serve_json_file(self, name, default, fault):
        path = os.path.join(self.state.config, name)
        if os.path.isfile(path):
            with open(path, "rb") as source:
                payload = source.read()
        else:
            payload = json.dumps(default).encode()
        self.send_bytes(200, payload, "application/json", fault)

    def redirect(self, path, query, fault):
        parts = path.split("/", 3)  # "", "redirect", n, rest
        try:
            hops = int(parts[2])
        except (IndexError, ValueError):
            return self.send_bytes(404, b'{"code":404}', "application/json", fault)
        rest = parts[3] if len(parts) > 3 else ""
        target = "/redirect/%d/%s" % (hops - 1, rest) if hops > 1 else "/" + rest
        if query:
            target += "?" + query
        host = self.headers.get("Host") or "%s:%d" % (HOST, self.server.server_address[1])
        location = "%s://%s%s" % (self.server.scheme, host, target)
        fault = dict(fault)
        fault.setdefault("location", location)
        self.send_bytes(302, b"", "text/plain", fault)

    # --- control -------------------------------------------------------------------------

    def control(self, path, query, body):
        params = urllib.parse.parse_qs(query)
        prefix = params.get("prefix", [""])[0]
        if path == "/_control/info":
            info = dict(self.state.ports)
            info.update({"root": self.state.root, "files": self.state.files, "config": self.state.config})
            return self.send_bytes(200, json.dumps(info).encode(), "application/json", {})
        if path == "/_control/faults":
            plan = json.loads(body or b"{}")
            with self.state.lock:
                self.state.faults[plan["path"]] = plan
                self.state.attempts.pop(plan["path"], None)
            return self.send_bytes(200, b"{}", "application/json", {})
        if path == "/_control/reset":
            self.state.reset(prefix)
            return self.send_bytes(200, b"{}", "application/json", {})
        if path == "/_control/requests":
            with self.state.lock:
                found = [e for e in self.state.records if e["path"].startswith(prefix)]
                payload = json.dumps(found).encode()
            return self.send_bytes(200, payload, "application/json", {})
        if path == "/_control/body":
            with self.state.lock:
                data = self.state.bodies.get(int(params.get("seq", ["0"])[0]), b"")
            return self.send_bytes(200, data, "application/octet-stream", {})
        for kind, folder in (("files", self.state.files), ("config", self.state.config)):
            if not path.startswith("/_control/%s/" % kind):
                continue
            relative = path[len("/_control/%s/" % kind):]
            target = os.path.realpath(os.path.join(folder, relative))
            if not target.startswith(os.path.realpath(folder) + os.sep):
                return self.send_bytes(400, b"{}", "application/json", {})
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as out:
                out.write(body)
            return self.send_bytes(201, b"{}", "application/json", {})
        return self.send_bytes(404, b"{}", "application/json", {})


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def __init__(self, port, state, scheme, context=None):
        super().__init__((HOST, port), Handler)
        self.state = state
        self.scheme = scheme
        self.context = context

    def get_request(self):
        sock, address = super().get_request()
        if self.context is not None:
            sock = self.context.wrap_socket(sock, server_side=True, do_handshake_on_connect=False)
        return sock, address

    def finish_request(self, request, client_address):
        if self.context is not None:
            try:
                request.settimeout(30)
                request.do_handshake()
            except (OSError, ssl.SSLError):
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        # Clients that go away in the middle are part of the tests.
        pass


def tls_context(certs, name):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.minimum_version = ssl.TLSVersion.TLSv1_2
    context.load_cert_chain(os.path.join(certs, name + ".pem"), os.path.join(certs, name + ".key"))
    return context


def blackhole_listener():
    """A port whose connections never complete: its accept queue is full and never served."""
    listener = socket.socket()
    listener.bind((HOST, 0))
    listener.listen(0)
    port = listener.getsockname()[1]
    fillers = []
    for _ in range(3):
        filler = socket.socket()
        filler.setblocking(False)
        try:
            filler.connect((HOST, port))
        except BlockingIOError:
            pass
        fillers.append(filler)
    return port, [listener] + fillers


def refusing_port():
    """A port that is bound but not listening: connections are refused."""
    holder = socket.socket()
    holder.bind((HOST, 0))
    return holder.getsockname()[1], holder


def serve(args):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import certificates

    root = os.path.abspath(args.state)
    certs = os.path.join(root, "certs")
    certificates.ensure(certs)
    for folder in ("files", "config"):
        os.makedirs(os.path.join(root, folder), exist_ok=True)

    ports = {}
    state = State(root, ports)
    servers = [
        ("http", Server(args.http_port, state, "http")),
        ("https", Server(args.https_port, state, "https", tls_context(certs, "server"))),
        ("https_wrong_name", Server(0, state, "https", tls_context(certs, "wrong-name"))),
        ("https_untrusted", Server(0, state, "https", tls_context(certs, "untrusted"))),
    ]
    for name, server in servers:
        ports[name] = server.server_address[1]
    ports["blackhole"], keep_blackhole = blackhole_listener()
    ports["refused"], keep_refused = refusing_port()
    ports["pid"] = os.getpid()

    threads = []
    for _, server in servers:
        thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True)
        thread.start()
        threads.append(thread)

    if args.ready_file:
        temporary = args.ready_file + ".tmp"
        with open(temporary, "w") as out:
            json.dump(ports, out)
        os.replace(temporary, args.ready_file)
    print(json.dumps(ports), flush=True)

    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    deadline = time.monotonic() + args.lifetime
    while not stop.is_set() and time.monotonic() < deadline:
        if args.parent_pid and not os.path.exists("/proc/%d" % args.parent_pid):
            break
        stop.wait(1.0)
    for _, server in servers:
        server.shutdown()
        server.server_close()
    for sock in keep_blackhole + [keep_refused]:
        sock.close()
    if args.ready_file and os.path.exists(args.ready_file):
        os.remove(args.ready_file)


def main():
    parser = argparse.ArgumentParser(description="Local web service of the Orva Installer tests")
    commands = parser.add_subparsers(dest="command", required=True)
    run = commands.add_parser("serve")
    run.add_argument("--state", required=True)
    run.add_argument("--http-port", type=int, default=0)
    run.add_argument("--https-port", type=int, default=0)
    run.add_argument("--ready-file")
    run.add_argument("--lifetime", type=float, default=3600.0, help="seconds before it stops by itself")
    run.add_argument("--parent-pid", type=int, default=0, help="stop when this process is gone")
    make = commands.add_parser("certs")
    make.add_argument("folder")
    args = parser.parse_args()
    if args.command == "certs":
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import certificates
        certificates.ensure(args.folder)
        return
    serve(args)


if __name__ == "__main__":
    main()
