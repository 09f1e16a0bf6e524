/*
 * Throws an InternalFault whose text reads like "a.cpp:12: message (condition)", giving place,
 * message and failed expression.
 */
#include "runtime/Check.h"

namespace korimaru {

void failCheck(const char* condition, const std::string& message, const char* file, int line) {
    throw InternalFault(std::string(file) + ":" + std::to_string(line) + ": " + message + " (" +
                        condition + ")");
}

} // namespace korimaru
