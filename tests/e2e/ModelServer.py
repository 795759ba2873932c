#!/usr/bin/env python3
"""A model server on this computer as Ollama answers the list of its models, and nothing else: enough for the
application to find it and offer its models.

    ModelServer.py <port file> <model>...

Listens on a free port of 127.0.0.1, writes the port to the file once it listens, and serves until ended.
"""

import http.server
import json
import os
import sys


def main(port_file, models):
    body = json.dumps({"models": [{"name": m, "model": m, "size": 2019393189} for m in models]}).encode()

    class Answer(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            found = self.path.split("?")[0] == "/api/tags"
            self.send_response(200 if found else 404)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(body) if found else 0))
            self.end_headers()
            if found:
                self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Answer)
    with open(port_file + ".part", "w") as out:
        out.write(str(server.server_address[1]))
    os.replace(port_file + ".part", port_file)
    server.serve_forever()


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2:])
