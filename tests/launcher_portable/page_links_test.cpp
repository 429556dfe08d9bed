// Where a page's request for a new window goes, by its URL.
#include "portable/PageLinks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PageLinks, AtlasPagesStayTheWebAndMailGoOutAndNothingElseOpens) {
  struct Case {
    std::wstring url;
    LinkDestination destination;
  };
  const Case cases[] = {
      {L"D:\\ATLAS\\Map.htm", LinkDestination::AtlasWindow},
      {L"file:///D:/ATLAS/Map.htm", LinkDestination::AtlasWindow},
      {L"FILE://server/atlas/Map.htm", LinkDestination::AtlasWindow},
      {L"Map.htm", LinkDestination::AtlasWindow},
      {L"../maps/Map.htm#river", LinkDestination::AtlasWindow},
      {L"http://example.org/", LinkDestination::DefaultProgram},
      {L"HTTPS://example.org/a?b=c:d", LinkDestination::DefaultProgram},
      {L"mailto:atlas@example.org", LinkDestination::DefaultProgram},
      {L"about:blank", LinkDestination::Nowhere},
      {L"javascript:window.close()", LinkDestination::Nowhere},
      {L"ftp://example.org/", LinkDestination::Nowhere},
      {L"res://ieframe.dll/", LinkDestination::Nowhere},
      {L"", LinkDestination::Nowhere},
  };
  // Narrowing each wide character to char serves the message only and loses nothing while the URLs
  // in the table are ASCII.
  for (const Case& c : cases) EXPECT_EQ(DestinationOf(c.url), c.destination) << std::string(c.url.begin(), c.url.end());
}

}  // namespace
