// Every allocation of a test program counted, for the most memory a piece
// of code holds at any time: linking this replaces operator new and delete.
#pragma once

#include <cstddef>

namespace quorvel::test {

// The most bytes allocated beyond what was held when it was made.
class AllocationPeak {
public:
    AllocationPeak();
    std::size_t Bytes() const;

private:
    std::size_t start_;
};

}  // namespace quorvel::test
