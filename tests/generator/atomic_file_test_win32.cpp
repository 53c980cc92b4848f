// The Windows side of generator/atomic_file's tests.
#include "tests/generator/atomic_file_test.h"

namespace quorvel::test {

const bool kModesCarried = false;

}  // namespace quorvel::test
