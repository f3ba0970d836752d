// Scene text is read without its white space between tokens: the meaning must not change, and
// a malformed file must stay malformed.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/base/json_nesting.h"

namespace eng {
namespace {

using nlohmann::json;

TEST(CompactJson, KeepsTheMeaningOfEveryDocument) {
  const char* const documents[] = {
      "{\n \"name\": \"two  words\\n\",\n \"pos\": [1, -2.5e+3, 0]\n}",
      "[\"a \\\" b\", \"\\\\\", true, false, null, {\"k\" : \t\r\n 1}]",
      "  [ [ ] , { } ]  ",
  };
  for (const char* text : documents) {
    std::string compact;
    EXPECT_FALSE(json_nesting_past(text, 8, compact));
    EXPECT_EQ(json::parse(compact), json::parse(text)) << text;
    EXPECT_LT(compact.size(), std::string(text).size()) << text;
  }
}

TEST(CompactJson, MalformedTextStaysMalformed) {
  for (const char* text : {"[1 2]", "[true false]", "{\"a\": 1 .5}", "[\"a\" \"b\"]", "[-1 -2]"}) {
    std::string compact;
    json_nesting_past(text, 8, compact);
    EXPECT_FALSE(json::accept(compact)) << text << " read as " << compact;
  }
}

TEST(CompactJson, NestingIsCountedAsWithoutCompacting) {
  std::string compact;
  EXPECT_EQ(json_nesting_past("[ [ [1] ] ]", 2, compact), std::optional<std::size_t>(4));
  EXPECT_EQ(json_nesting_past("[ \"[[[\" ]", 1, compact), std::nullopt);
}

}  // namespace
}  // namespace eng
