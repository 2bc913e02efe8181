#include "toolkit/conversions.h"
#include "toolkit/runtime_error.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>

namespace sayac {
namespace {

TEST(Conversions, Placeholder) { EXPECT_EQ(IntegerToText(44), "44"); }

}  // namespace
}  // namespace sayac
