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

}  // namespace
