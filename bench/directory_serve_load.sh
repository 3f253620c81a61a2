#!/usr/bin/env bash
# Requests per second and latency of Debian's nginx serving the sample directory page on loopback,
# asked the way the portal asks (no-cache headers, a fresh connection per start), for the
# "Serving the page to many viewers" section of docs/DIRECTORY.md.
#
#   bench/directory_serve_load.sh [SECONDS] [PORT]
#
# Needs nginx-light (or nginx), apache2-utils (ab) and wrk; they are not project dependencies, so
# the script stops with a note when one is missing. Each run lasts SECONDS (default 20, at most 30).
# It listens on 127.0.0.1:PORT (default 8173), in a network namespace of its own where the system
# allows one (scripts/lib/sandbox.sh).
set -euo pipefail
source "$(dirname "$0")/../scripts/lib/sandbox.sh"
sandbox_enter --no-display -- "$0" "$@"
cd "$(dirname "$0")/.."
seconds=${1:-20}
port=${2:-8173}
[ "$seconds" -le 30 ] || { echo "directory_serve_load: at most 30 s a run" >&2; exit 2; }
for tool in nginx ab wrk; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || {
        echo "directory_serve_load: $tool is missing (apt-get install nginx-light apache2-utils wrk)" >&2
        exit 2
    }
done
page="$PWD/demo/directory.htm"
work=$(mktemp -d)
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx.pid;
error_log $work/error.log;
daemon off;
events { worker_connections 4096; }
http {
    access_log off;
    sendfile on;
    keepalive_requests 1000000;
    client_body_temp_path $work/body;
    proxy_temp_path $work/proxy;
    fastcgi_temp_path $work/fastcgi;
    uwsgi_temp_path $work/uwsgi;
    scgi_temp_path $work/scgi;
    types { text/html htm; }
    charset gbk;
    server {
        listen 127.0.0.1:$port;
        root $(dirname "$page");
        add_header Cache-Control "no-cache";
    }
}
CONF
PATH="$PATH:/usr/sbin" nginx -c "$work/nginx.conf" &
server=$!
trap 'kill "$server" 2>/dev/null || true; wait "$server" 2>/dev/null || true; rm -rf "$work"' EXIT
url="http://127.0.0.1:$port/directory.htm"
for _ in $(seq 50); do curl -fsS -o /dev/null "$url" 2>/dev/null && break; sleep 0.1; done
headers=(-H "Cache-Control: no-cache" -H "Pragma: no-cache" -H "User-Agent: tvportal/0.1")
etag=$(curl -fsSI "$url" | tr -d '\r' | sed -n 's/^[Ee][Tt]ag: //p')

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg); page $(stat -c %s "$page") bytes; $(PATH="$PATH:/usr/sbin" nginx -v 2>&1)"
echo "response headers:"; curl -fsSI "$url" | tr -d '\r' | grep -iE '^(HTTP|content-type|content-length|etag|last-modified|cache-control)'
echo
echo "== ab: a new connection per request, as each portal start makes, 64 at a time, ${seconds} s"
ab -q -t "$seconds" -n 10000000 -c 64 "${headers[@]}" "$url" 2>&1 |
    grep -E 'Complete requests|Failed requests|Requests per second|Time per request.*\(mean\)|Transfer rate|  50%|  90%|  99%|100%'
echo
echo "== wrk: kept-alive connections (a cache or CDN fetching from this server), 64 connections, ${seconds} s"
wrk -t 2 -c 64 -d "${seconds}s" --latency "${headers[@]}" "$url" 2>&1 |
    grep -E 'Latency|Req/Sec|requests in|Requests/sec|Transfer/sec|  50%|  90%|  99%'
echo
echo "== wrk: revalidations (If-None-Match with the page's ETag, answered 304), 64 connections, ${seconds} s"
wrk -t 2 -c 64 -d "${seconds}s" --latency "${headers[@]}" -H "If-None-Match: $etag" "$url" 2>&1 |
    grep -E 'Latency|requests in|Requests/sec|Transfer/sec|  50%|  99%'
