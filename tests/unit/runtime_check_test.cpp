// The one invariant check: it raises InternalFault, which no RuntimeError trap
// takes for its own, and says where and what failed.

#include "runtime/Check.h"
#include "runtime/RuntimeError.h"

#include <gtest/gtest.h>
#include <string>

namespace korimaru::testing {
namespace {

TEST(Check, AFailedCheckRaisesAnInternalFaultNamingItsPlaceAndCondition) {
    int evaluated = 0;
    KORIMARU_CHECK(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, 1);
    try {
        const int length = 3;
        KORIMARU_CHECK(length % 2 == 0, "odd length " + std::to_string(length));
        FAIL() << "no fault raised";
    } catch (const RuntimeError&) {
        FAIL() << "an invariant is not a run-time error";
    } catch (const InternalFault& fault) {
        const std::string what = fault.what();
        EXPECT_NE(what.find("runtime_check_test.cpp:"), std::string::npos) << what;
        EXPECT_NE(what.find("odd length 3"), std::string::npos) << what;
        EXPECT_NE(what.find("length % 2 == 0"), std::string::npos) << what;
    }
}

} // namespace
} // namespace korimaru::testing
