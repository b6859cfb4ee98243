// Makes the test CA of the local test service a trusted root of the machine's Root store, inside
// the test Wine prefix (scripts/test-service.sh runs it there, never on a real machine).
// Earlier test CAs of the same name are removed first, so the store holds exactly one.
//
//   orva_trust_test_ca.exe <ca.der>
#include <windows.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

bool ReadFileBytes(const wchar_t* path, std::vector<BYTE>& bytes) {
    HANDLE file = ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD size = ::GetFileSize(file, nullptr);
    bytes.resize(size);
    DWORD read = 0;
    const BOOL ok = size != INVALID_FILE_SIZE && ::ReadFile(file, bytes.data(), size, &read, nullptr) && read == size;
    ::CloseHandle(file);
    return ok != FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orva_trust_test_ca <ca.der>\n");
        return 2;
    }
    std::vector<BYTE> der;
    if (!ReadFileBytes(argv[1], der) || der.empty()) {
        std::fprintf(stderr, "trust_test_ca: cannot read %ls\n", argv[1]);
        return 1;
    }
    PCCERT_CONTEXT certificate =
        ::CertCreateCertificateContext(X509_ASN_ENCODING, der.data(), static_cast<DWORD>(der.size()));
    if (certificate == nullptr) {
        std::fprintf(stderr, "trust_test_ca: not a DER certificate (0x%08lx)\n", ::GetLastError());
        return 1;
    }
    HCERTSTORE root = ::CertOpenStore(CERT_STORE_PROV_SYSTEM_W, 0, 0, CERT_SYSTEM_STORE_LOCAL_MACHINE, L"ROOT");
    if (root == nullptr) {
        std::fprintf(stderr, "trust_test_ca: cannot open the Root store (0x%08lx)\n", ::GetLastError());
        ::CertFreeCertificateContext(certificate);
        return 1;
    }

    // Remove earlier test CAs with the same subject but other bytes (a rebuilt build folder).
    std::vector<PCCERT_CONTEXT> stale;
    PCCERT_CONTEXT found = nullptr;
    while ((found = ::CertFindCertificateInStore(root, X509_ASN_ENCODING, 0, CERT_FIND_SUBJECT_NAME,
                                                 &certificate->pCertInfo->Subject, found)) != nullptr) {
        const bool same = found->cbCertEncoded == certificate->cbCertEncoded &&
                          std::memcmp(found->pbCertEncoded, certificate->pbCertEncoded, found->cbCertEncoded) == 0;
        if (!same) stale.push_back(::CertDuplicateCertificateContext(found));
    }
    for (PCCERT_CONTEXT old : stale) ::CertDeleteCertificateFromStore(old);  // frees `old`

    const BOOL added = ::CertAddCertificateContextToStore(root, certificate, CERT_STORE_ADD_REPLACE_EXISTING, nullptr);
    const DWORD error = ::GetLastError();
    ::CertCloseStore(root, 0);
    ::CertFreeCertificateContext(certificate);
    if (!added) {
        std::fprintf(stderr, "trust_test_ca: adding to the Root store failed (0x%08lx)\n", error);
        return 1;
    }
    std::printf("trust_test_ca: test CA trusted in this prefix\n");
    return 0;
}
