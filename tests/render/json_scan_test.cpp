// Where a JSON value ends, found without parsing: the GeoJSON reader cuts a
// FeatureCollection into features by it.
#include "sources/json_scan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace nivra::render {
namespace {

// A text, the offset at which a value should start, and the offset just past it. No end means that
// no complete value starts there.
struct EndCase {
  const char* name;
  std::string_view text;
  size_t at;
  std::optional<size_t> end;
};

std::ostream& operator<<(std::ostream& out, const EndCase& value) { return out << value.name; }

class ValueEndOf : public ::testing::TestWithParam<EndCase> {};

TEST_P(ValueEndOf, IsJustPastTheValue) {
  const EndCase& value = GetParam();
  EXPECT_EQ(ValueEnd(value.text, value.at), value.end);
}

// Brackets count outside strings alone: in the fourth case those in quotes are passed over and the
// object ends at 28. NestedArrays stops at 11, before the surplus bracket. The end of the text
// closes a scalar such as null, but not a string or an object.
INSTANTIATE_TEST_SUITE_P(
    Values, ValueEndOf,
    ::testing::Values(EndCase{"String", R"("abc", 1)", 0, 5}, EndCase{"EscapedQuote", R"("a\"b",)", 0, 6},
                      EndCase{"EscapedBackslashBeforeTheQuote", R"("a\\",)", 0, 5},
                      EndCase{"BracketsInsideStrings", R"({"a":"}]","b":[1,{"c":"{"}]},)", 0, 28},
                      EndCase{"NestedArrays", "[1,[2,[3]]]]", 0, 11}, EndCase{"ValueInside", R"([1, "x"])", 4, 7},
                      EndCase{"Number", "-12.5e3,", 0, 7}, EndCase{"LiteralBeforeBracket", "true}", 0, 4},
                      EndCase{"ScalarAtTheEnd", "null", 0, 4}, EndCase{"UnterminatedString", R"("abc)", 0, {}},
                      EndCase{"UnclosedObject", R"({"a":[1])", 0, {}}, EndCase{"Separator", ",1", 0, {}},
                      EndCase{"Closer", "}", 0, {}}, EndCase{"Space", " 1", 0, {}}, EndCase{"PastTheEnd", "1", 1, {}}));

// With nothing but spaces left, the result is the size of the text, as in the last line: 3.
TEST(SkipSpace, StopsAtTheFirstNonSpaceOrTheEnd) {
  EXPECT_EQ(SkipSpace(" \t\r\n x", 0), 5u);
  EXPECT_EQ(SkipSpace("x ", 0), 0u);
  EXPECT_EQ(SkipSpace("x  ", 1), 3u);
}

}  // namespace
}  // namespace nivra::render
