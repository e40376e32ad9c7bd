// Builds without a system output driver (the portable build): the default
// device never opens, so the library runs on the memory device only.
#include "platform/output.h"
#include "platform/qaudio.h"

namespace qaudio {

std::unique_ptr<Output> openSystemOutput(uint32_t, uint32_t, uint32_t, RenderFunction, int* error) {
    *error = kErrNoDevice;
    return nullptr;
}

} // namespace qaudio
