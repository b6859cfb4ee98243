"""Test certificates of the local test service, made at set-up into the build folder.

- ca.pem / ca.der: the test CA, trusted inside the test Wine prefix only.
- server.pem / server.key: for 127.0.0.1 and localhost, signed by the test CA.
- wrong-name.pem / wrong-name.key: signed by the test CA, for a name the tests never use.
- untrusted.pem / untrusted.key: for 127.0.0.1 and localhost, signed by a CA nobody trusts.

Nothing here is ever committed or trusted on the host.
"""
import datetime
import ipaddress
import os

from cryptography import x509
from cryptography.hazmat.primitives import hashes, serialization
from cryptography.hazmat.primitives.asymmetric import ec
from cryptography.x509.oid import ExtendedKeyUsageOID, NameOID

CA_NAME = "Orva Test CA (local test service)"
UNTRUSTED_CA_NAME = "Orva Untrusted Test CA"
WRONG_NAME = "wrong-name.invalid"

FILES = ("ca.pem", "ca.der", "server.pem", "server.key", "wrong-name.pem", "wrong-name.key",
         "untrusted.pem", "untrusted.key")


def _key():
    return ec.generate_private_key(ec.SECP256R1())


def _name(common_name):
    return x509.Name([x509.NameAttribute(NameOID.COMMON_NAME, common_name),
                      x509.NameAttribute(NameOID.ORGANIZATION_NAME, "Orva Installer tests")])


def _validity(builder):
    now = datetime.datetime.utcnow()
    return builder.not_valid_before(now - datetime.timedelta(days=1)).not_valid_after(
        now + datetime.timedelta(days=825))


def _make_ca(common_name):
    key = _key()
    builder = x509.CertificateBuilder().subject_name(_name(common_name)).issuer_name(_name(common_name))
    builder = _validity(builder).serial_number(x509.random_serial_number()).public_key(key.public_key())
    builder = builder.add_extension(x509.BasicConstraints(ca=True, path_length=0), critical=True)
    builder = builder.add_extension(x509.KeyUsage(
        digital_signature=True, content_commitment=False, key_encipherment=False, data_encipherment=False,
        key_agreement=False, key_cert_sign=True, crl_sign=True, encipher_only=False, decipher_only=False),
        critical=True)
    builder = builder.add_extension(x509.SubjectKeyIdentifier.from_public_key(key.public_key()), critical=False)
    return key, builder.sign(key, hashes.SHA256())


def _make_server(ca_key, ca_cert, common_name, names):
    key = _key()
    alt = []
    for name in names:
        try:
            alt.append(x509.IPAddress(ipaddress.ip_address(name)))
            # Wine's certificate policy compares DNS names only, so an address is also given
            # as a DNS name; Windows itself matches the IP address entry.
            alt.append(x509.DNSName(name))
        except ValueError:
            alt.append(x509.DNSName(name))
    builder = x509.CertificateBuilder().subject_name(_name(common_name)).issuer_name(ca_cert.subject)
    builder = _validity(builder).serial_number(x509.random_serial_number()).public_key(key.public_key())
    builder = builder.add_extension(x509.BasicConstraints(ca=False, path_length=None), critical=True)
    builder = builder.add_extension(x509.SubjectAlternativeName(alt), critical=False)
    builder = builder.add_extension(x509.ExtendedKeyUsage([ExtendedKeyUsageOID.SERVER_AUTH]), critical=False)
    builder = builder.add_extension(x509.AuthorityKeyIdentifier.from_issuer_public_key(ca_key.public_key()),
                                    critical=False)
    return key, builder.sign(ca_key, hashes.SHA256())


def _write(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as out:
        out.write(data)
    os.chmod(path, 0o600)


def _pem(cert):
    return cert.public_bytes(serialization.Encoding.PEM)


def _key_pem(key):
    return key.private_bytes(serialization.Encoding.PEM, serialization.PrivateFormat.PKCS8,
                             serialization.NoEncryption())


def ensure(folder):
    """Makes the certificates in `folder` unless all of them are there already."""
    os.makedirs(folder, exist_ok=True)
    if all(os.path.exists(os.path.join(folder, name)) for name in FILES):
        return
    ca_key, ca_cert = _make_ca(CA_NAME)
    server_key, server_cert = _make_server(ca_key, ca_cert, "127.0.0.1", ["127.0.0.1", "localhost"])
    wrong_key, wrong_cert = _make_server(ca_key, ca_cert, WRONG_NAME, [WRONG_NAME])
    other_ca_key, other_ca_cert = _make_ca(UNTRUSTED_CA_NAME)
    untrusted_key, untrusted_cert = _make_server(other_ca_key, other_ca_cert, "127.0.0.1",
                                                 ["127.0.0.1", "localhost"])
    _write(folder, "ca.pem", _pem(ca_cert))
    _write(folder, "ca.der", ca_cert.public_bytes(serialization.Encoding.DER))
    _write(folder, "server.pem", _pem(server_cert) + _pem(ca_cert))
    _write(folder, "server.key", _key_pem(server_key))
    _write(folder, "wrong-name.pem", _pem(wrong_cert) + _pem(ca_cert))
    _write(folder, "wrong-name.key", _key_pem(wrong_key))
    _write(folder, "untrusted.pem", _pem(untrusted_cert) + _pem(other_ca_cert))
    _write(folder, "untrusted.key", _key_pem(untrusted_key))
