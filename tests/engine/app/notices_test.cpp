// Notices replace their own key, run out in unscaled time (or stay until cleared), and keep
// only the newest few.
#include <gtest/gtest.h>

#include "engine/app/notices.h"

using namespace engine;

namespace {

std::vector<std::string> texts(const Notices& n) {
    std::vector<std::string> out;
    for (const auto& notice : n.current()) out.push_back(notice.text);
    return out;
}

}  // namespace

TEST(Notices, ReplaceRunOutAndStayUntilCleared) {
    Notices n;
    n.show("shot", "Screenshot saved", 2);
    n.show("save", "Progress cannot be saved", 0);
    n.show("shot", "Screenshot saved again", 2);
    EXPECT_EQ(texts(n), (std::vector<std::string>{"Progress cannot be saved", "Screenshot saved again"}));
    n.update(1.5f);
    EXPECT_TRUE(n.showing("shot"));
    n.update(0.6f);
    EXPECT_FALSE(n.showing("shot"));
    n.update(1000);
    EXPECT_TRUE(n.showing("save"));
    n.clear("save");
    EXPECT_TRUE(n.current().empty());

    for (int i = 0; i < 6; ++i) n.show("k" + std::to_string(i), "notice " + std::to_string(i), 5);
    EXPECT_EQ(texts(n), (std::vector<std::string>{"notice 2", "notice 3", "notice 4", "notice 5"}));
}
