// Counts the OpenGL calls a benchmark's program really makes: every entry of
// the program's import table that leads into opengl32.dll is pointed at a
// small thunk that adds one to that function's counter and jumps on to the
// real function, so every calling convention passes through untouched.
// Calls through addresses the driver hands out (wglGetProcAddress) are not
// counted. For benchmarks and the gathering test.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GlCallCounter {

// Patches the program's imports once; false when opengl32.dll is not
// imported or the thunks cannot be made.
bool Install();

// Calls counted since the last Reset, all functions together.
uint64_t Total();

// The counted functions with their counts since the last Reset, most
// called first; functions not called are left out.
std::vector<std::pair<std::string, uint32_t>> PerFunction();

void Reset();

} // namespace GlCallCounter
