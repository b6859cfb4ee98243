// Close function of UniqueWinHttp (base/unique_handle.h).
#include <windows.h>
#include <winhttp.h>

#include "base/unique_handle.h"

namespace orva {

void WinHttpHandleTraits::Close(Type h) noexcept { ::WinHttpCloseHandle(h); }

}  // namespace orva
