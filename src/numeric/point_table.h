// The columns of a data set: X and Y of every point.
#pragma once

#include <cstddef>
#include <vector>

namespace vorlant {

// X and Y of every point; index 0 holds point 1.
struct PointTable {
    std::vector<float> X;
    std::vector<float> Y;

    std::size_t size() const { return X.size(); }
    void resize(std::size_t n) {
        X.assign(n, 0.0f);
        Y.assign(n, 0.0f);
    }
};

}  // namespace vorlant
