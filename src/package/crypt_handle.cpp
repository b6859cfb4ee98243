// Close functions of the CryptoAPI owners declared in base/unique_handle.h.
#include <windows.h>
#include <wincrypt.h>

#include "base/unique_handle.h"

namespace orva {

void CertStoreTraits::Close(Type h) noexcept { ::CertCloseStore(h, 0); }

void CryptMsgTraits::Close(Type h) noexcept { ::CryptMsgClose(h); }

void CertContextTraits::Close(Type h) noexcept { ::CertFreeCertificateContext(h); }

}  // namespace orva
