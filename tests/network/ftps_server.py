"""FTP server with explicit TLS for the tests: pyftpdlib on 127.0.0.1.

Usage: ftps_server.py PORT HOME CA_FILE
Makes a self-signed certificate for 127.0.0.1 (written to CA_FILE so the
client can trust it), then serves HOME to user "u", password "secret",
with TLS required on the control and data connections.
"""
import sys

from OpenSSL import crypto
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import TLS_FTPHandler
from pyftpdlib.servers import FTPServer

port, home, ca_file = int(sys.argv[1]), sys.argv[2], sys.argv[3]

key = crypto.PKey()
key.generate_key(crypto.TYPE_RSA, 2048)
cert = crypto.X509()
cert.set_version(2)
cert.get_subject().CN = "127.0.0.1"
cert.set_serial_number(1)
cert.gmtime_adj_notBefore(-60)
cert.gmtime_adj_notAfter(3600)
cert.set_issuer(cert.get_subject())
cert.set_pubkey(key)
cert.add_extensions([
    crypto.X509Extension(b"subjectAltName", False, b"IP:127.0.0.1"),
    crypto.X509Extension(b"basicConstraints", True, b"CA:TRUE"),
])
cert.sign(key, "sha256")
pem_cert = crypto.dump_certificate(crypto.FILETYPE_PEM, cert)
pem_key = crypto.dump_privatekey(crypto.FILETYPE_PEM, key)
server_pem = ca_file + ".server.pem"
with open(server_pem, "wb") as f:
    f.write(pem_cert + pem_key)
with open(ca_file, "wb") as f:
    f.write(pem_cert)

authorizer = DummyAuthorizer()
authorizer.add_user("u", "secret", home, perm="elradfmwMT")
handler = TLS_FTPHandler
handler.certfile = server_pem
handler.authorizer = authorizer
handler.tls_control_required = True
handler.tls_data_required = True
FTPServer(("127.0.0.1", port), handler).serve_forever()
