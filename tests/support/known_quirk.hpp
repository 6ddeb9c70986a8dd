#pragma once
// Expectations that pin a quirk the program keeps on purpose: its own way of showing something a
// newcomer may take for a fault (a value too large for its field shortened and marked "%e+1", a
// small value in free format as "8.e-002", the blank in "L( 1 )", ...). Such an expectation is
// kept, not wanted: the mark tells the reader, and a failure message, that a change there
// changes how the program is meant to behave, and is no fix of a fault. Wanted behaviour uses
// the plain EXPECT_EQ.
#include <gtest/gtest.h>

// EXPECT_EQ for an expectation that shows a kept quirk; `quirk` names it in a few words.
#define EXPECT_KNOWN_QUIRK(actual, expected, quirk) \
  EXPECT_EQ(actual, expected) << "a quirk kept on purpose: " << (quirk)

namespace arven::test {

// An expected text in a table of cases or lines that shows a kept quirk: the text itself, marked
// where the table lists it.
constexpr const char* knownQuirk(const char* text, const char* /*quirk*/) { return text; }

}  // namespace arven::test
