// Close function of UniqueInternet (base/unique_handle.h).
#include <windows.h>
#include <wininet.h>

#include "base/unique_handle.h"

namespace orva {

void InternetHandleTraits::Close(Type h) noexcept { ::InternetCloseHandle(h); }

}  // namespace orva
