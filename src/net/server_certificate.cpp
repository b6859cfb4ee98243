/*
 * Checks a server certificate with CryptoAPI. It builds the certificate's chain for server
 * authentication, applies the SSL policy for the host name, and then rejects any chain error that
 * remains other than an unknown revocation state, freeing the chain on every path once it is
 * built.
 */
#include "net/server_certificate.h"

namespace orva {

DWORD VerifyServerCertificate(PCCERT_CONTEXT certificate, const std::wstring& host) {
    // A missing certificate or host is reported as a name mismatch rather than 0, so it never
    // passes.
    if (certificate == nullptr || host.empty()) return static_cast<DWORD>(CERT_E_CN_NO_MATCH);

    char serverAuth[] = szOID_PKIX_KP_SERVER_AUTH;
    char* usages[] = {serverAuth};
    CERT_CHAIN_PARA chainPara = {};
    chainPara.cbSize = sizeof(chainPara);
    chainPara.RequestedUsage.dwType = USAGE_MATCH_TYPE_AND;
    chainPara.RequestedUsage.Usage.cUsageIdentifier = 1;
    chainPara.RequestedUsage.Usage.rgpszUsageIdentifier = usages;

    PCCERT_CHAIN_CONTEXT chain = nullptr;
    // The certificate's own store is searched too, so intermediates the server sent can complete
    // the chain; flags 0 ask for no revocation check.
    if (!::CertGetCertificateChain(nullptr, certificate, nullptr, certificate->hCertStore, &chainPara, 0, nullptr,
                                   &chain)) {
        const DWORD error = ::GetLastError();
        // A failure without an error code becomes CERT_E_UNTRUSTEDROOT, since 0 would read as
        // success.
        return error != 0 ? error : static_cast<DWORD>(CERT_E_UNTRUSTEDROOT);
    }

    std::wstring serverName = host;
    SSL_EXTRA_CERT_CHAIN_POLICY_PARA sslPara = {};
    sslPara.cbSize = sizeof(sslPara);
    sslPara.dwAuthType = AUTHTYPE_SERVER;
    sslPara.fdwChecks = 0;
    sslPara.pwszServerName = &serverName[0];
    CERT_CHAIN_POLICY_PARA policyPara = {};
    policyPara.cbSize = sizeof(policyPara);
    policyPara.pvExtraPolicyPara = &sslPara;
    CERT_CHAIN_POLICY_STATUS status = {};
    status.cbSize = sizeof(status);

    DWORD result = 0;
    if (!::CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policyPara, &status)) {
        result = ::GetLastError();
        if (result == 0) result = static_cast<DWORD>(CERT_E_UNTRUSTEDROOT);
    } else if (status.dwError != 0) {
        result = status.dwError;
    } else if (chain->TrustStatus.dwErrorStatus &
               ~(CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION)) {
        // Whatever the policy let through, a chain with trust errors other than an unknown
        // revocation state is not accepted.
        result = static_cast<DWORD>(CERT_E_UNTRUSTEDROOT);
    }
    ::CertFreeCertificateChain(chain);
    return result;
}

}  // namespace orva
