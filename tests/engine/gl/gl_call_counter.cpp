// The GL call counter: import-table thunks of the form
//   inc dword ptr [counter]   FF 05 <address of counter>
//   jmp dword ptr [target]    FF 25 <address of the real function>
// one per imported opengl32.dll function (32-bit x86 only).
#include "gl_call_counter.h"

#include <windows.h>

#include <algorithm>
#include <cstring>

namespace GlCallCounter {

namespace {

// Each thunk takes 16 bytes: six for the inc, six for the indirect jmp and four int3 (0xCC) bytes
// of padding, so thunk i starts at code + i * 16.
const size_t kThunkBytes = 16;

struct Imported {
    std::string name;
    // Points at the entry itself, so reading it gives the real function's address and writing it
    // sends every call made through that entry elsewhere.
    uint32_t* slot; // the import-table entry
};

struct State {
    bool installed = false;
    std::vector<std::string> names;
    // Fixed once made: the thunks hold the addresses of their elements.
    std::vector<uint32_t> counts, targets;
};

// One State for the whole program, made on first use and shared by Install, Total, PerFunction and
// Reset.
State& state() {
    static State s;
    return s;
}

// Turns a relative virtual address into a pointer by adding it to the loaded module's base
// address, which is its handle.
template <typename T> T* at(HMODULE module, DWORD offset) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(module) + offset);
}

std::vector<Imported> openglImports(HMODULE self) {
    std::vector<Imported> found;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(self);
    const auto* nt = at<IMAGE_NT_HEADERS>(self, dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir =
        nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (dir.VirtualAddress == 0) return found;
    // The descriptor list ends at an entry whose Name is zero.
    for (auto* d = at<IMAGE_IMPORT_DESCRIPTOR>(self, dir.VirtualAddress); d->Name; ++d) {
        if (_stricmp(at<char>(self, d->Name), "opengl32.dll") != 0) continue;
        auto* slot = at<IMAGE_THUNK_DATA32>(self, d->FirstThunk);
        // Names come from OriginalFirstThunk because the loader has overwritten FirstThunk's
        // entries with addresses; without that table, FirstThunk is read instead.
        const DWORD namesAt = d->OriginalFirstThunk ? d->OriginalFirstThunk : d->FirstThunk;
        auto* names = at<IMAGE_THUNK_DATA32>(self, namesAt);
        // Both tables end at a zero entry and are walked in step, one name per slot.
        for (; slot->u1.Function; ++slot, ++names) {
            std::string name = "#ordinal";
            if (!IMAGE_SNAP_BY_ORDINAL32(names->u1.Ordinal))
                name = at<IMAGE_IMPORT_BY_NAME>(self, names->u1.AddressOfData)->Name;
            found.push_back({name, reinterpret_cast<uint32_t*>(&slot->u1.Function)});
        }
    }
    return found;
}

// Each 32-bit address goes into a displacement field at offset 2 or 8, stored little-endian; the
// jmp reads its target from targets[i] at run time rather than holding it in the code.
void writeThunk(uint8_t* code, const uint32_t* counter, const uint32_t* target) {
    const uint32_t counterAt = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(counter));
    const uint32_t targetAt = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(target));
    const uint8_t bytes[kThunkBytes] = {0xFF, 0x05, 0, 0, 0,    0,    0xFF, 0x25,
                                        0,    0,    0, 0, 0xCC, 0xCC, 0xCC, 0xCC};
    std::memcpy(code, bytes, kThunkBytes);
    std::memcpy(code + 2, &counterAt, 4);
    std::memcpy(code + 8, &targetAt, 4);
}

void pointSlotAt(uint32_t* slot, const uint8_t* code) {
    DWORD old = 0;
    // Made writable for this one write, then the old protection is restored.
    VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old);
    *slot = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(code));
    VirtualProtect(slot, sizeof *slot, old, &old);
}

} // namespace

bool Install() {
    State& s = state();
    // A second call patches nothing, so no slot is ever wrapped twice.
    if (s.installed) return true;
    const std::vector<Imported> imports = openglImports(GetModuleHandleA(nullptr));
    if (imports.empty()) return false;
    auto* code = static_cast<uint8_t*>(VirtualAlloc(
        nullptr, imports.size() * kThunkBytes, MEM_COMMIT | MEM_RESERVE, PAGE_EXECUTE_READWRITE));
    if (!code) return false;
    // Sized before any thunk is written and never resized afterwards, since each thunk holds the
    // addresses of these elements.
    s.counts.assign(imports.size(), 0);
    s.targets.resize(imports.size());
    for (size_t i = 0; i < imports.size(); ++i) {
        s.names.push_back(imports[i].name);
        // Saved before the slot is rewritten, while it still holds the real function's address.
        s.targets[i] = *imports[i].slot;
        writeThunk(code + i * kThunkBytes, &s.counts[i], &s.targets[i]);
    }
    // Runs before any slot points at the new code.
    FlushInstructionCache(GetCurrentProcess(), code, imports.size() * kThunkBytes);
    for (size_t i = 0; i < imports.size(); ++i)
        pointSlotAt(imports[i].slot, code + i * kThunkBytes);
    s.installed = true;
    return true;
}

uint64_t Total() {
    uint64_t total = 0;
    // Summed in 64 bits because each counter is a 32-bit dword that wraps on its own.
    for (uint32_t c : state().counts)
        total += c;
    return total;
}

std::vector<std::pair<std::string, uint32_t>> PerFunction() {
    const State& s = state();
    std::vector<std::pair<std::string, uint32_t>> list;
    for (size_t i = 0; i < s.counts.size(); ++i)
        if (s.counts[i]) list.emplace_back(s.names[i], s.counts[i]);
    // Sorted by count, highest first; std::sort is not stable, so functions with equal counts come
    // in no set order.
    std::sort(list.begin(), list.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return list;
}

void Reset() {
    // Zeroes in place without resizing, so the addresses held by the thunks stay valid.
    std::fill(state().counts.begin(), state().counts.end(), 0);
}

} // namespace GlCallCounter
