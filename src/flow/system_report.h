// The system report: facts about the machine written into the log at the start of a run, for
// support (Windows version, memory, user and domain, versions, processor, graphics adapters and
// the running processes). All lines go out at level Debug.
#pragma once

#include <string>

namespace orva {

// Starts asking for the facts that take a while (the graphics adapters, the domain) on a thread
// of their own, so that the report does not wait for them later. Optional: without it the
// report asks for them itself.
void StartSystemReport();
void WriteSystemReport();

// The processor brand string from cpuid leaves 0x80000002 to 0x80000004; empty when the
// processor does not offer them.
std::wstring ProcessorBrandString();

// "adapter num:%d\n" and, for the first adapter, its description, device id and dedicated video
// memory; empty when no DXGI factory can be made.
std::wstring GraphicsAdapterText();

}  // namespace orva
