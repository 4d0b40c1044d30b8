// The bench node total is the search's signature: the same in every run and every build.
#include <gtest/gtest.h>

#include <fstream>

#include "search/bench.h"
#include "search/search.h"
#include "search/table.h"
#include "support/fixture.h"

namespace {

TEST(Bench, SignatureIsStableAndAsRecorded) {
    vintrel_test::engine_setup();
    std::ifstream in(std::string(VINTREL_TEST_DATA) + "/bench_nodes.txt");
    double recorded = 0;
    in >> recorded;
    const double first = vintrel::bench(false);
    vintrel::init_hash();
    const double second = vintrel::bench(false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, recorded) << "a change to the search or evaluation moves the signature: "
                                  "update tests/data/bench_nodes.txt on purpose";
}

// bench runs at the built-in table whatever size was chosen, and gives the size back.
TEST(Bench, SignatureAtEveryChosenTableSize) {
    vintrel_test::engine_setup();
    std::ifstream in(std::string(VINTREL_TEST_DATA) + "/bench_nodes.txt");
    double recorded = 0;
    in >> recorded;
    for (long mb : {1L, 64L}) {
        ASSERT_TRUE(vintrel::set_table_megabytes(mb));
        const uint32_t entries = vintrel::table_entries();
        EXPECT_EQ(vintrel::bench(false), recorded) << mb << " MB";
        EXPECT_EQ(vintrel::table_entries(), entries) << mb << " MB";
        EXPECT_EQ(vintrel::table_megabytes(), mb);
    }
    ASSERT_TRUE(vintrel::set_table_megabytes(vintrel::TABLE_MB_BUILTIN));
    EXPECT_EQ(vintrel::hash_maxindex, 524287u);
}

}  // namespace
