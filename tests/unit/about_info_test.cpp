#include "gui/data/about_info.h"

#include <gtest/gtest.h>

#include <regex>

namespace qm {
namespace {

// The About box's line: the project's version and the build's stamp.
TEST(AboutInfo, VersionLineCarriesTheProjectVersionAndCompilerStamp) {
  const std::string line = AboutVersionLine();
  const std::string prefix = std::string("Version: ") + QM_PROJECT_VERSION + ", ";
  ASSERT_EQ(line.substr(0, prefix.size()), prefix);
  EXPECT_TRUE(std::regex_match(line.substr(prefix.size()),
                               std::regex("[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} "
                                          "[0-9]{2}:[0-9]{2}:[0-9]{2}")))
      << line;
}

TEST(AboutInfo, SysCommandIgnoresTheLowFourBits) {
  const struct {
    unsigned command;
    bool about;
  } cases[] = {{15, false}, {16, true}, {17, true}, {31, true}, {32, false}, {0xF060, false}};
  for (const auto& c : cases) EXPECT_EQ(IsAboutSysCommand(c.command), c.about) << c.command;
}

// The default build's address: a web page in the reserved .example domain,
// so that no build ever sends anyone to a real site by accident.
TEST(AboutInfo, WebsiteIsTheDefaultAddressInTheReservedDomain) {
  EXPECT_EQ(WebsiteAddress(), "https://www.vantorel.example/");
}

}  // namespace
}  // namespace qm
