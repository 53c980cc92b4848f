// Table rows for GoogleTest: every row carries a readable name, and the name
// of its test is made of that name's letters and digits.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace quorvel::test {

inline std::string TestNameOf(std::string_view name)
{
    std::string id;
    bool gap = false;
    for (const char c : name) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!alnum) {
            gap = true;
            continue;
        }
        if (gap && !id.empty())
            id += '_';
        id += c;
        gap = false;
    }
    return id;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for rows with a `name`.
struct RowName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& info) const
    {
        return TestNameOf(info.param.name);
    }
};

}  // namespace quorvel::test
