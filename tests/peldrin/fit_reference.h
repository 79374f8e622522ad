/*
 * Parses the fit reference fixture into named cases. Each record is "case NAME N", then N triples
 * of Q R V, then either "fit K a" or "refused", which leaves K empty. Gtest expectations flag a
 * wrong keyword or a case count other than seven.
 */
#pragma once
// The sample sets and numpy's fits of tests/fixtures/peldrin/fit_reference.txt.
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "peldrin/sample_list.h"
#include "tests/peldrin/peldrin_test.h"

namespace peldrin::testing {

struct FitCase {
    std::vector<SampleValues> samples;
    std::optional<double> K;  // nullopt: refused
    double a = 0.0;
};

inline std::map<std::string, FitCase> fitReference() {
    std::map<std::string, FitCase> cases;
    std::ifstream in(fixture("fit_reference.txt"));
    std::string word, name;
    std::size_t n = 0;
    // Stops at the first record whose header cannot be read, which includes reaching the end of
    // the file.
    while (in >> word >> name >> n) {
        EXPECT_EQ(word, "case");
        FitCase& c = cases[name];
        c.samples.resize(n);
        for (auto& s : c.samples) in >> s.Q >> s.R >> s.V;
        in >> word;
        if (word == "fit") {
            double K = 0.0;
            in >> K >> c.a;
            c.K = K;
        } else {
            EXPECT_EQ(word, "refused");
        }
    }
    EXPECT_EQ(cases.size(), 7u);
    return cases;
}

}  // namespace peldrin::testing
