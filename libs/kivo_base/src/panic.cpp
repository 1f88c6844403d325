#include "kivo_base/panic.h"

namespace kivo {

void panic(std::string message) { throw ContractViolation(message); }

}  // namespace kivo
