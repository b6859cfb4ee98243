// Verification of a TLS server's certificate against the Windows certificate store.
#pragma once

#include <windows.h>
#include <wincrypt.h>

#include <string>

namespace orva {

// Builds the certificate's chain to a trusted root of the Windows store (for server
// authentication) and checks it with the SSL policy for `host`. Revocation is not asked for:
// a chain whose revocation cannot be checked passes, a revoked one known to the store fails.
// Returns 0 when the certificate is good for `host`, else the policy or chain error.
DWORD VerifyServerCertificate(PCCERT_CONTEXT certificate, const std::wstring& host);

}  // namespace orva
