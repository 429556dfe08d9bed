// Passwords never reach a message: every form a connection string or URI
// can carry one in.
#include "support/redact.h"

#include <gtest/gtest.h>

namespace nivra::render {
namespace {

struct RedactCase {
  const char* text;
  const char* shown;
};

class RedactedText : public ::testing::TestWithParam<RedactCase> {};

TEST_P(RedactedText, HidesEveryPassword) { EXPECT_EQ(Redacted(GetParam().text), GetParam().shown); }

INSTANTIATE_TEST_SUITE_P(
    Forms, RedactedText,
    ::testing::Values(RedactCase{"PG:dbname=x password=hunter2 host=h", "PG:dbname=x password=*** host=h"},
                      // libpq takes the last of several; all go.
                      RedactCase{"password=a dbname=x PASSWORD=b", "password=*** dbname=x PASSWORD=***"},
                      RedactCase{"PG:password = 'two words' host=h", "PG:password = *** host=h"},
                      RedactCase{R"(PG:password='it\'s secret' host=h)", "PG:password=*** host=h"},
                      RedactCase{R"(password='unclosed \' host=h)", "password=***"},
                      RedactCase{"sslpassword=k dbname=x", "sslpassword=*** dbname=x"},
                      RedactCase{"MSSQL:server=s;uid=u;pwd=p4ss", "MSSQL:server=s;uid=u;pwd=***"},
                      RedactCase{"PG:postgresql://u:hunter2@127.0.0.1:1/x", "PG:postgresql://u:***@127.0.0.1:1/x"},
                      RedactCase{"postgresql://u:p@ss@host/db?sslmode=require",
                                 "postgresql://u:***@host/db?sslmode=require"},
                      RedactCase{"postgresql://u@host/db", "postgresql://u@host/db"},
                      RedactCase{"http://host:8080/path", "http://host:8080/path"},
                      RedactCase{"wrong password for user u", "wrong password for user u"},
                      RedactCase{"countries.geojson: no layer", "countries.geojson: no layer"}));

}  // namespace
}  // namespace nivra::render
