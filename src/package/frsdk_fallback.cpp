// "checkfrsdk": processors without SSE4 get the face-recognition runtime's fallback files.
#include <intrin.h>

#include <cstring>

#include "base/installer_log.h"
#include "base/file_utils.h"
#include "package/package_config_actions.h"

namespace orva {

// CPUID leaf 0 returns the vendor text in EBX, EDX, ECX order, which is why the copies are not in
// register order; leaf 1 reports SSE4.1 in ECX bit 19 and SSE4.2 in bit 20.
bool CpuNeedsFrSdkFallback() {
    int registers[4] = {};
    __cpuid(registers, 0);
    char vendor[13] = {};
    std::memcpy(vendor, &registers[1], 4);      // EBX
    std::memcpy(vendor + 4, &registers[3], 4);  // EDX
    std::memcpy(vendor + 8, &registers[2], 4);  // ECX

    __cpuid(registers, 1);
    const bool sse41 = (registers[2] & (1 << 19)) != 0;
    const bool sse42 = (registers[2] & (1 << 20)) != 0;
    if (sse41 || sse42) return false;

    // On AMD processors SSE4a also counts as enough. Leaf 0x80000000 gives the highest extended
    // leaf, and 0x80000001 is queried only when that leaf exists.
    if (std::strcmp(vendor, "AuthenticAMD") == 0) {
        __cpuid(registers, 0x80000000);
        if (static_cast<unsigned>(registers[0]) >= 0x80000001u) {
            __cpuid(registers, 0x80000001);
            if (registers[2] & (1 << 6)) return false;  // SSE4a
        }
    }
    return true;
}

// Copies sources[i] onto destinations[i] in pairs and overwrites existing files. Missing sources
// are skipped, and copy failures are not reported.
void CopyFrSdkFiles(const std::vector<std::wstring>& sources, const std::vector<std::wstring>& destinations) {
    if (sources.size() != destinations.size()) {
        LogInfo(L"invalid checkfrsdk item");
        return;
    }
    for (size_t i = 0; i < sources.size(); ++i) {
        if (FileExists(sources[i])) ::CopyFileW(sources[i].c_str(), destinations[i].c_str(), FALSE);
    }
}

}  // namespace orva
