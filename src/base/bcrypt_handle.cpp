// Close functions of the CNG handle owners declared in base/unique_handle.h.
#include <windows.h>
#include <bcrypt.h>

#include "base/unique_handle.h"

namespace orva {

void BCryptAlgorithmTraits::Close(Type h) noexcept { ::BCryptCloseAlgorithmProvider(h, 0); }

void BCryptKeyTraits::Close(Type h) noexcept { ::BCryptDestroyKey(h); }

void BCryptHashTraits::Close(Type h) noexcept { ::BCryptDestroyHash(h); }

}  // namespace orva
