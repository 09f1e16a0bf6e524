#pragma once

// The kind of the RuntimeError a call raises; a test failure when it raises
// none.

#include "runtime/RuntimeError.h"

#include <gtest/gtest.h>

namespace korimaru::testing {

template <class F> ErrorKind raisedKind(F&& f) {
    try {
        f();
    } catch (const RuntimeError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "nothing raised";
    return ErrorKind::Subscript;
}

} // namespace korimaru::testing
