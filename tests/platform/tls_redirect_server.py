#!/usr/bin/env python3
"""A loopback HTTPS server for the HTTP client's tests, with a certificate made for the run.

    tls_redirect_server.py DIR REQUESTS LIFETIME [HOST]

Writes DIR/cert.pem (self-signed for HOST, default 127.0.0.1: the file the test trusts) and
DIR/key.pem, then
prints its port on one line. Every request whose path starts with /to/ is answered with a 302 to
the rest of the path ("/to/http://127.0.0.1:1234/x" redirects to that address); any other path
gets 200 and the body "tls body". It ends after REQUESTS requests or LIFETIME seconds.
"""

import http.server
import ssl
import subprocess
import sys
import threading
from pathlib import Path


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):  # noqa: N802 (the standard library's name)
        if self.path.startswith("/to/"):
            self.send_response(302)
            self.send_header("Location", self.path[len("/to/"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            body = b"tls body"
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        self.server.answered += 1

    def log_message(self, *args):
        pass


def main():
    folder, requests, lifetime = Path(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3])
    # A name for clients that match only DNS names (Wine's WinINet), or the address itself.
    host = sys.argv[4] if len(sys.argv) > 4 else "127.0.0.1"
    alt_name = f"IP:{host}" if host[0].isdigit() else f"DNS:{host}"
    cert, key = folder / "cert.pem", folder / "key.pem"
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", str(key), "-out",
                    str(cert), "-days", "1", "-subj", f"/CN={host}", "-addext", f"subjectAltName={alt_name}"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
    server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
    server.answered = 0
    server.timeout = 0.2
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    timer = threading.Timer(lifetime, lambda: setattr(server, "answered", requests))
    timer.daemon = True
    timer.start()
    while server.answered < requests:
        server.handle_request()
    server.server_close()


if __name__ == "__main__":
    main()
