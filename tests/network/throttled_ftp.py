"""FTP server that takes uploads slowly, for the tests: pyftpdlib on 127.0.0.1.

Usage: throttled_ftp.py PORT HOME BYTES_PER_SECOND
Serves HOME to user "u", password "secret"; data sent to it (STOR) is read
at BYTES_PER_SECOND at most, so a test can act while an upload runs.
"""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

port, home, limit = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])

authorizer = DummyAuthorizer()
authorizer.add_user("u", "secret", home, perm="elradfmwMT")
dtp = ThrottledDTPHandler
dtp.read_limit = limit
handler = FTPHandler
handler.authorizer = authorizer
handler.dtp_handler = dtp
FTPServer(("127.0.0.1", port), handler).serve_forever()
