#include "platform/LockText.h"

#include "platform/SystemErrorText.h"

namespace korimaru {

std::string lockText(std::string pattern, std::initializer_list<std::string> values) {
    int number = 1;
    for (const std::string& value : values) {
        const std::string mark = "%" + std::to_string(number++);
        for (auto at = pattern.find(mark); at != std::string::npos;
             at = pattern.find(mark, at + value.size())) {
            pattern.replace(at, mark.size(), value);
        }
    }
    return pattern;
}

std::string lockError(int error) {
    return systemErrorText(error);
}

} // namespace korimaru
