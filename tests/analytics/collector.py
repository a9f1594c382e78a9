#!/usr/bin/env python3
"""A stand-in for the analytics collector on 127.0.0.1, for tests of the game's senders.

    collector.py --key GAMEKEY --secret SECRET [--server-offset SECONDS]

Prints "port N" once it listens on a free port. It answers the collector's REST API (v2):
POST /v2/<key>/init and POST /v2/<key>/events. Every request's Authorization header is checked
against the HMAC-SHA256 of the raw body bytes, gzip bodies are unpacked, events are checked for
the default annotations, and a body that carries the key or the secret is a fault. Faults are
answered 401 and listed.

Control, for the test that drives it:
  POST /control {"mode": "ok" | "503" | "401" | "413" | "400" | "hang" (events are held unanswered)
                         | "hostile400" (a 400 whose body is "body": escape sequences, a forged line)
                         | "huge" (events are taken and answered 200 with a body of 10 GB, streamed),
                 "body": TEXT (hostile400's answer),
                 "largestBody": N (bodies over N bytes as sent: 413, over 2 N: the connection closed),
                 "largest": N (413: batches above N events are too large),
                 "refuse": CATEGORY (400: events of this category are refused, the rest taken),
                 "repeat": N (400: each refused event listed N times, and one event never sent),
                 "enabled": true|false (the init answer),
                 "serverOffset": SECONDS (the init answer's clock from now on, instead of --server-offset)}
  GET  /stats   what arrived: {"init": n, "requests": [...], "accepted": [events], "faults": [...],
                "connects": [CONNECT targets: what came to it as a proxy], "hugeSent": bytes written,
                "oversized": [the size of each body over largestBody, refused unread]};
                each request {"at", "events", "bytes" (JSON), "sentBytes" (as sent), "gzip", "mode"}
  Any other method or path: 404. OPTIONS answers a browser's pre-flight.
"""
import argparse
import base64
import gzip
import hashlib
import hmac
import json
import re
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ANNOTATIONS = ["v", "user_id", "session_id", "session_num", "client_ts", "platform", "os_version",
               "device", "manufacturer", "sdk_version", "category"]

args = None
lock = threading.Lock()
state = {"mode": "ok", "largest": 1 << 30, "refuse": None, "enabled": True, "body": "", "largestBody": 1 << 40,
         "serverOffset": None}
stats = {"init": 0, "requests": [], "accepted": [], "faults": [], "connects": [], "proxied": [], "hugeSent": 0,
         "oversized": []}
released = threading.Event()


OS_VERSION = re.compile(r"^(ios|android|windows|mac_osx|linux|webgl) [0-9]{0,5}(\.[0-9]{0,5}){0,2}$")


def field_problems(event):
    """The value rules of the fields our events carry."""
    problems = []
    if not OS_VERSION.match(str(event.get("os_version", ""))):
        problems.append(f"os_version {event.get('os_version')!r}")
    if not str(event.get("os_version", "")).startswith(f"{event.get('platform')} "):
        problems.append("os_version does not begin with the platform")
    for key in ("device", "manufacturer"):
        value = event.get(key)
        if not isinstance(value, str) or not 0 < len(value) <= 32:
            problems.append(f"{key} {value!r}")
    if event.get("category") == "session_end":
        length = event.get("length")
        if not isinstance(length, int) or isinstance(length, bool) or not 0 <= length <= 172800:
            problems.append(f"length {length!r}")
    return problems


def fault(text):
    with lock:
        stats["faults"].append(text)


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *_):
        pass

    def answer(self, status, body=b"", kind="application/json"):
        if isinstance(body, (dict, list)):
            body = json.dumps(body).encode()
        self.send_response(status)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Access-Control-Allow-Origin", "*")
        self.end_headers()
        self.wfile.write(body)

    def do_OPTIONS(self):
        self.send_response(204)
        self.send_header("Access-Control-Allow-Origin", "*")
        self.send_header("Access-Control-Allow-Methods", "POST")
        self.send_header("Access-Control-Allow-Headers", "Authorization, Content-Type, Content-Encoding")
        self.send_header("Access-Control-Max-Age", "600")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_CONNECT(self):
        with lock:
            stats["connects"].append(self.path)
        return self.answer(403)

    def do_GET(self):
        if self.path != "/stats":
            return self.answer(404)
        with lock:
            return self.answer(200, stats)

    def do_POST(self):
        if self.path.startswith("http://"):  # asked as a proxy
            with lock:
                stats["proxied"].append(self.path)
            return self.answer(403)
        length = int(self.headers.get("Content-Length", "0"))
        with lock:
            limit = state["largestBody"]
            if length > limit and self.path != "/control":
                stats["oversized"].append(length)
        if length > 2 * limit:
            # As the collector does with a body over twice its limit: no answer at all.
            self.close_connection = True
            return
        raw = self.rfile.read(length)
        if len(raw) > limit and self.path != "/control":
            return self.answer(413)
        if self.path == "/control":
            with lock:
                state.update(json.loads(raw))
            if state["mode"] != "hang":
                released.set()
            else:
                released.clear()
            return self.answer(200, {})
        parts = self.path.split("/")
        if len(parts) != 4 or parts[1] != "v2" or parts[3] not in ("init", "events"):
            return self.answer(404)
        if parts[2] != args.key:
            fault("unknown game key in the path")
            return self.answer(401)
        expected = base64.b64encode(hmac.new(args.secret.encode(), raw, hashlib.sha256).digest()).decode()
        if not hmac.compare_digest(self.headers.get("Authorization", ""), expected):
            fault(f"{parts[3]}: the signature does not match the body")
            return self.answer(401)
        body = raw
        gzipped = self.headers.get("Content-Encoding", "") == "gzip"
        if gzipped:
            try:
                body = gzip.decompress(raw)
            except OSError:
                fault(f"{parts[3]}: not gzip")
                return self.answer(400)
        if args.secret.encode() in body or args.key.encode() in body:
            fault(f"{parts[3]}: a key travels in the body")
        try:
            data = json.loads(body)
        except ValueError:
            fault(f"{parts[3]}: not JSON")
            return self.answer(400)
        with lock:
            mode = dict(state)
        if parts[3] == "init":
            return self.init(data, mode)
        return self.events(data, mode, raw, body, gzipped)

    def init(self, data, mode):
        with lock:
            stats["init"] += 1
        if not all(isinstance(data.get(k), str) for k in ("platform", "os_version", "sdk_version")):
            fault("init: platform, os_version and sdk_version expected")
        if mode["mode"] in ("401", "503"):
            return self.answer(int(mode["mode"]))
        offset = args.server_offset if mode["serverOffset"] is None else mode["serverOffset"]
        return self.answer(200, {"enabled": mode["enabled"], "server_ts": int(time.time()) + offset,
                                 "flags": []})

    def events(self, data, mode, raw, body, gzipped):
        if not isinstance(data, list):
            fault("events: not a list")
            return self.answer(400)
        record = {"at": time.time(), "events": len(data), "bytes": len(body), "sentBytes": len(raw),
                  "gzip": gzipped, "mode": mode["mode"]}
        with lock:
            stats["requests"].append(record)
        for event in data:
            missing = [k for k in ANNOTATIONS if k not in event]
            if missing:
                fault(f"events: {event.get('category')} lacks {missing}")
            for problem in field_problems(event):
                fault(f"events: {event.get('category')}: {problem}")
        kind = mode["mode"]
        if kind == "hang":
            released.wait()
            # Let go of, the request is dropped unanswered: nothing was taken.
            self.close_connection = True
            return
        if kind in ("503", "401"):
            return self.answer(int(kind))
        if kind == "hostile400":
            return self.answer(400, mode["body"].encode(), "text/plain")
        if kind == "huge":
            with lock:
                stats["accepted"].extend(data)
            return self.huge()
        if kind == "413" and len(data) > mode["largest"]:
            return self.answer(413)
        refused = [e for e in data if kind == "400" and e.get("category") == mode["refuse"]]
        taken = [e for e in data if e not in refused]
        with lock:
            stats["accepted"].extend(taken)
        if refused:
            listed = [{"event": e, "errors": [{"error_type": "not_allowed", "path": "/category"}]}
                      for e in refused] * mode.get("repeat", 1)
            if mode.get("repeat", 1) > 1:
                listed.append({"event": {"category": "design", "event_id": "never:sent"}, "errors": []})
            return self.answer(400, listed)
        return self.answer(200, {})


    def huge(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(10 << 30))
        self.end_headers()
        chunk = b" " * (1 << 16)
        try:
            for _ in range((10 << 30) // len(chunk)):
                self.wfile.write(chunk)
                with lock:
                    stats["hugeSent"] += len(chunk)
        except OSError:
            pass  # the reader went away
        self.close_connection = True


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--key", required=True)
    parser.add_argument("--secret", required=True)
    parser.add_argument("--server-offset", type=int, default=0)
    args = parser.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(f"port {server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    finally:
        released.set()


if __name__ == "__main__":
    sys.exit(main())
