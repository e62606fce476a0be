#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Request = cli::CommandLine::Request;

// Options are taken in the table's spelling only, unless the table takes
// them in any case; --help and --version are answered in any case by
// every table, and after a lone "--" every word is a word.
TEST(CommandLine, OptionsInAnyCaseWhereTheTableTakesThem) {
  const cli::OptionTable exact{.flags = {"--html"}};
  const cli::OptionTable any_case{.flags = {"--html"}, .any_case = true};
  const struct {
    std::vector<std::string> args;
    bool any_case;
    Request request;
    bool html;
    std::vector<std::string> words;
  } cases[] = {
      {{"--html"}, false, Request::run, true, {}},
      {{"--HTML"}, false, Request::refused, false, {}},
      {{"--HTML", "x"}, true, Request::run, true, {"x"}},
      {{"x", "--Html"}, true, Request::run, true, {"x"}},
      {{"--", "--HTML"}, true, Request::run, false, {"--HTML"}},
      {{"--HTML=1"}, true, Request::refused, false, {}},
      {{"--HELP"}, false, Request::help, false, {}},
      {{"x", "--Version"}, false, Request::version, false, {}},
      {{"--VERSION"}, true, Request::version, false, {}},
      {{"/H"}, true, Request::help, false, {}},
  };
  for (const auto& c : cases) {
    const cli::CommandLine line = cli::read_command_line(c.args, c.any_case ? any_case : exact);
    const std::string label = ::testing::PrintToString(c.args) + (c.any_case ? " in any case" : "");
    EXPECT_EQ(line.request, c.request) << label;
    EXPECT_EQ(line.has("--html"), c.html) << label;
    if (c.request == Request::run) {
      EXPECT_EQ(line.words, c.words) << label;
    }
  }
}

}  // namespace
