/*
 * Checks that a time span carries seconds into minutes and minutes into hours, both when time is
 * added and when it is constructed, reading the results through ToString.
 */
#include <gtest/gtest.h>

#include "game/persistence/simple_time_span.h"

using game::SimpleTimeSpan;

TEST(SimpleTimeSpan, AddCarriesAndIgnoresTotalsBelowOneSecond) {
    struct Case {
        SimpleTimeSpan start;
        int h, m, s;
        const char* expected;
    };
    // Sets the fields directly because the constructor carries: given 75 seconds it would start at
    // 1 min 15 s, and the out-of-range case would be lost.
    auto at = [](int h, int m, int s) {
        SimpleTimeSpan t;
        t.hours = h, t.minutes = m, t.seconds = s;
        return t;
    };
    const Case cases[] = {
        {at(0, 0, 0), 0, 0, 0, "0h00m00s"},       {at(0, 0, 0), 0, 0, -5, "0h00m00s"},
        {at(0, 0, 59), 0, 0, 1, "0h01m00s"},      {at(0, 59, 59), 0, 0, 1, "1h00m00s"},
        {at(0, 0, 0), 1, 2, 3, "1h02m03s"},       {at(10, 0, 5), 0, 0, 0, "10h00m05s"},
        {at(125, 59, 30), 0, 0, 0, "125h59m30s"}, {at(2, 5, 9), 0, 0, 0, "2h05m09s"},
        {at(0, 30, 40), 0, 0, 7265, "2h31m45s"},  // 2 h 1 min 5 s onto 30 min 40 s
        {at(0, 1, 0), 0, -1, 30, "0h01m00s"},     // a negative total changes nothing
        {at(0, 0, 75), 0, 0, 1, "0h01m16s"},      // an out-of-range field carries as one step would
    };
    for (const Case& c : cases) {
        SimpleTimeSpan t = c.start;
        t.Add(c.h, c.m, c.s);
        EXPECT_EQ(t.ToString(), c.expected) << c.start.ToString() << " + " << c.h << ":" << c.m << ":" << c.s;
    }
    // 10,861 seconds are 3 hours, 1 minute and 1 second.
    EXPECT_EQ(SimpleTimeSpan(0, 0, 3600 * 3 + 61).ToString(), "3h01m01s");
}
