#pragma once

// The system's errors as a user reads them: a short Japanese name for each
// error korimaru can meet on the way to its files (the lock, the notice log,
// the settings file), so that a Japanese reason never carries an English
// piece. An error without a name here keeps the system's own text.

#include <string>

namespace korimaru {

// The Japanese name of the system error `error` (an errno value), in UTF-8;
// the system's own text for one that has none here.
std::string systemErrorText(int error);

} // namespace korimaru
