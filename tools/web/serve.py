#!/usr/bin/env python3
"""Serves a built site the way a static host should: the right types, the pre-compressed copies to
browsers that take them, versioned files cached for ever and the rest revalidated.

    serve.py [--port 8000] [--bind 127.0.0.1] [--timeout 20] [--idle 75] [--log] SITE_DIR

With --port 0 a free port is taken; the first line printed names the address either way. --log prints
one line per response: method, path, status, encoding and the bytes of its body. A connection that has
not sent a whole request head within --timeout seconds of its first byte (trickling a byte at a time)
is closed, and so is one that has sent nothing for --idle seconds; a request head of more than 64 KiB
is answered 431. Only files inside SITE_DIR are ever sent, the compressed copies beside them included;
a path that is no path (a NUL byte, a control character, "..") is answered 400. A --log line shows every
byte outside printable ASCII as \\xNN, so nothing a client sends reaches the terminal as it is.
"""
import argparse
import email.utils
import hashlib
import http.server
import io
import os
import re
import socket
import sys
import threading
import time
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
    '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.css': 'text/css',
    '.png': 'image/png', '.svg': 'image/svg+xml', '.mp3': 'audio/mpeg', '.ttf': 'font/ttf',
    '.csv': 'text/csv; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
}
# "index.0123abcd89.wasm": the name carries the content's hash, so the content never changes.
VERSIONED = re.compile(r'\.[0-9a-f]{10}\.[A-Za-z0-9]+$')
# The encodings kept beside a file, best first.
ENCODINGS = (('br', '.br'), ('gzip', '.gz'))
# The most a request head (request line and headers) may take; a browser's are a few KiB.
LONGEST_HEAD = 64 * 1024
# Connections waiting to be taken, as a production server keeps them (nginx's default); the system
# may hold it lower (net.core.somaxconn).
BACKLOG = 511
# What a connection answered 431 may still send before it is closed: it then reads the answer.
LINGER_BYTES, LINGER_SECONDS = 1 << 20, 2.0


class HeadTooLarge(Exception):
    """A request head past LONGEST_HEAD."""


class DeadlineReader(io.RawIOBase):
    """The handler's socket, read within its deadlines (TimeoutError past them)."""

    def __init__(self, handler):
        super().__init__()
        self.handler = handler

    def readable(self):
        return True

    def readinto(self, buffer):
        handler = self.handler
        if handler.deadline is None:
            wait = handler.server.idle_seconds
        else:
            wait = handler.deadline - time.monotonic()
            if wait <= 0:
                raise TimeoutError('the request head took too long')
        if handler.head_left is not None:
            if handler.head_left <= 0:
                raise HeadTooLarge()
            buffer = memoryview(buffer)[:handler.head_left]
        handler.connection.settimeout(wait)
        got = handler.connection.recv_into(buffer)
        if handler.head_left is not None:
            handler.head_left -= got
        if got and handler.deadline is None:
            handler.deadline = time.monotonic() + handler.server.timeout_seconds
        return got


def printable(text):
    """Text for the terminal: every character outside printable ASCII, and the backslash, as \\xNN."""
    return ''.join(c if ' ' < c < '\x7f' and c != '\\' else '\\x%02x' % ord(c) for c in text)


def accepted(header):
    """The content codings an Accept-Encoding header allows (q above 0)."""
    allowed = set()
    for part in (header or '').split(','):
        fields = part.strip().split(';')
        name = fields[0].strip().lower()
        q = 1.0
        for field in fields[1:]:
            key, _, value = field.strip().partition('=')
            if key == 'q':
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        if name and q > 0:
            allowed.add(name)
    return allowed


class SiteHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    # A reply's head and its body leave in separate writes: with Nagle's algorithm a body's last short
    # segment waited for the client's delayed acknowledgement (up to 40 ms a reply on a kept-alive
    # connection; the whole site, six requests at a time, took 400 ms on the loopback, 116 ms without).
    disable_nagle_algorithm = True
    server_version = 'SnakeSite'
    sys_version = ''

    def setup(self):
        super().setup()
        # Every read goes through the clock: the wait for a request's first byte is bounded by --idle,
        # the rest of its head by --timeout from that byte, however slowly it trickles in.
        self.deadline = None
        self.head_left = None  # what the request head may still take, while it is read
        self.rfile = io.BufferedReader(DeadlineReader(self))

    def handle_one_request(self):
        self.deadline = None
        self.head_left = LONGEST_HEAD
        self.command, self.path = '-', '-'  # for the log, should the head never be whole
        try:
            super().handle_one_request()
        except HeadTooLarge:
            self.close_connection = True
            try:
                self.wfile.write(b'HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Length: 0\r\n'
                                 b'Connection: close\r\n\r\n')
                self.wfile.flush()
            except OSError:
                pass
            self.note(431, None, 0)
            self.linger()
        except OSError:  # the client went away or ran out of time: nothing more to say to it
            self.close_connection = True

    def linger(self):
        """Takes what the client still sends, within bounds, before the connection closes: closed with
        its bytes unread, it would be reset, and the client might never read the answer."""
        try:
            self.connection.shutdown(socket.SHUT_WR)
            end = time.monotonic() + LINGER_SECONDS
            left = LINGER_BYTES
            while left > 0 and time.monotonic() < end:
                self.connection.settimeout(max(0.01, end - time.monotonic()))
                data = self.connection.recv(min(1 << 16, left))
                if not data:
                    break
                left -= len(data)
        except OSError:
            pass

    def parse_request(self):
        ok = super().parse_request()
        self.head_left = None
        self.deadline = None
        self.connection.settimeout(self.server.timeout_seconds)  # a client that stops reading the reply
        return ok

    def site_file(self, parts):
        """The regular file at parts inside the site, links resolved; None when it lies outside or is none."""
        file = os.path.realpath(os.path.join(self.server.root, *parts))
        if not file.startswith(self.server.root + os.sep) or not os.path.isfile(file):
            return None
        return file

    def resolve(self):
        """The path's parts inside the site; None when it is not a path (400), [] when it names
        nothing that may be served (404)."""
        try:
            path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path, errors='strict')
        except (UnicodeDecodeError, ValueError):
            return None
        if not path.startswith('/') or any(ord(c) < 0x20 or c == '\x7f' or c == '\\' for c in path):
            return None
        if path.endswith('/'):
            path += 'index.html'
        parts = [p for p in path.split('/') if p]
        if '..' in parts:
            return None
        if any(p.startswith('.') for p in parts):
            return []
        return parts

    def send_file(self, head_only):
        parts = self.resolve()
        if parts is None:
            self.reply_empty(400)
            return
        file = self.site_file(parts) if parts else None
        if file is None:
            self.reply_empty(404)
            return
        encoding, body = None, file
        allowed = accepted(self.headers.get('Accept-Encoding'))
        for name, suffix in ENCODINGS:
            # The copy is checked as the file itself is: a link beside it to elsewhere is no copy.
            copy = self.site_file(parts[:-1] + [parts[-1] + suffix]) if name in allowed else None
            if copy:
                encoding, body = name, copy
                break
        stat = os.stat(body)
        tag = '"%s"' % hashlib.sha1(f'{body}:{stat.st_size}:{stat.st_mtime_ns}'.encode()).hexdigest()[:20]
        headers = {
            'Content-Type': TYPES.get(os.path.splitext(file)[1], 'application/octet-stream'),
            'Cache-Control': 'public, max-age=31536000, immutable' if VERSIONED.search(file) else 'no-cache',
            'ETag': tag,
            'Last-Modified': email.utils.formatdate(stat.st_mtime, usegmt=True),
            'Vary': 'Accept-Encoding',
            'X-Content-Type-Options': 'nosniff',
        }
        if encoding:
            headers['Content-Encoding'] = encoding
        if tag in [t.strip() for t in self.headers.get('If-None-Match', '').split(',')]:
            self.send_response(304)
            for key in ('Cache-Control', 'ETag', 'Vary'):
                self.send_header(key, headers[key])
            self.send_header('Content-Length', '0')
            self.end_headers()
            self.note(304, encoding, 0)
            return
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        self.send_header('Content-Length', str(stat.st_size))
        self.end_headers()
        if head_only:
            self.note(200, encoding, 0)
            return
        try:
            with open(body, 'rb') as f:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)
        except OSError:  # the client went away, or stopped reading for longer than the timeout
            self.close_connection = True
            self.note(200, encoding, 0)
            return
        self.note(200, encoding, stat.st_size)

    def reply_empty(self, status):
        self.send_response(status)
        self.send_header('Content-Length', '0')
        self.send_header('Cache-Control', 'no-cache')
        self.end_headers()
        self.note(status, None, 0)

    def do_GET(self):
        self.send_file(head_only=False)

    def do_HEAD(self):
        self.send_file(head_only=True)

    def note(self, status, encoding, size):
        if self.server.log:
            # One write per line under a lock: the threads' lines never run into each other.
            with self.server.log_lock:
                sys.stdout.write(f'{printable(self.command)} {printable(self.path)} {status} {encoding or "identity"} {size}\n')
                sys.stdout.flush()

    def log_message(self, format, *args):  # the --log lines replace the standard access log
        pass


class SiteServer(http.server.ThreadingHTTPServer):
    request_queue_size = BACKLOG


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--bind', default='127.0.0.1')
    parser.add_argument('--log', action='store_true')
    parser.add_argument('--timeout', type=float, default=20.0)
    parser.add_argument('--idle', type=float, default=75.0)
    parser.add_argument('site')
    args = parser.parse_args()
    root = os.path.realpath(args.site)
    if not os.path.isfile(os.path.join(root, 'index.html')):
        sys.exit(f'serve.py: {args.site} has no index.html (build it with ./run web --no-serve)')
    server = SiteServer((args.bind, args.port), SiteHandler)
    server.daemon_threads = True
    server.root = root
    server.log = args.log
    server.timeout_seconds = args.timeout
    server.idle_seconds = args.idle
    server.log_lock = threading.Lock()
    host, port = server.server_address[:2]
    print(f'serving {root} at http://{host}:{port}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == '__main__':
    main()
