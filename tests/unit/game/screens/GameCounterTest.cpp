/*
 * Checks how named counters add up to a total, first through a table of add sequences and then
 * across a reset. Each table row is replayed on a fresh GameCounter and only the final total is
 * compared, so the order of adds within a row matters. The reset test also looks up single
 * counters with find, which gives null for a name that was never added.
 */
#include "screens/GameCounter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <string>
#include <vector>

namespace {

struct Add {
    std::wstring name;
    int amount;
    bool inTotal;
};

struct TotalCase {
    const char* what;
    std::vector<Add> adds;
    int total;
};

class GameCounterTotalTest : public testing::TestWithParam<TotalCase> {};

TEST_P(GameCounterTotalTest, SumsOnlyCountersCreatedForTheTotal) {
    GameCounter counter;
    for (const Add& add : GetParam().adds) {
        counter.add(add.name, add.amount, add.inTotal);
    }
    EXPECT_EQ(counter.total(), GetParam().total);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GameCounterTotalTest,
    testing::Values(
        TotalCase{"empty", {}, 0},
        TotalCase{"one counter grows", {{L"Enemy Killed", 1, true}, {L"Enemy Killed", 4, true}}, 5},
        TotalCase{
            "several counters add up", {{L"A", 3, true}, {L"B", 10, true}, {L"A", -1, true}}, 12},
        TotalCase{"outside the total", {{L"Shots", 7, false}, {L"Enemy Killed", 2, true}}, 2},
        // The first add fixes inTotal: a later true does not bring the counter in...
        TotalCase{"first add decides (out)", {{L"X", 5, false}, {L"X", 5, true}}, 0},
        // ...and a later false does not take it out.
        TotalCase{"first add decides (in)", {{L"X", 5, true}, {L"X", 5, false}}, 10},
        TotalCase{"names are case-sensitive", {{L"a", 1, true}, {L"A", 1, false}}, 1},
        TotalCase{
            "no overflow past the int range", {{L"A", INT_MAX, true}, {L"B", 1, true}}, INT_MAX}),
    [](const testing::TestParamInfo<TotalCase>& info) {
        std::string name = info.param.what;
        for (char& c : name) {
            // GoogleTest takes only letters, digits and underscores here, so "first add decides
            // (out)" becomes "first_add_decides__out_". The cast is needed because isalnum is
            // undefined for negative char values.
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST(GameCounterTest, ResetAllZeroesValuesButKeepsCountersAndTheirTotalFlag) {
    GameCounter counter;
    counter.add(L"Enemy Killed", 9, true);
    counter.add(L"Shots", 4, false);
    counter.resetAll();

    EXPECT_EQ(counter.total(), 0);
    const auto killed = counter.find(L"Enemy Killed");
    const auto shots = counter.find(L"Shots");
    // A null must end the test here, since the value checks below dereference both pointers.
    ASSERT_NE(killed, nullptr);
    ASSERT_NE(shots, nullptr);
    EXPECT_EQ(killed->value, 0);
    EXPECT_EQ(shots->value, 0);

    // The kept flags still decide the total after the reset.
    counter.add(L"Shots", 3, true);
    counter.add(L"Enemy Killed", 2, false);
    // Enemy Killed counts its 2 despite the false, and Shots keeps its 3 out despite the true.
    EXPECT_EQ(counter.total(), 2);
    EXPECT_EQ(counter.find(L"Never"), nullptr);
}

} // namespace
