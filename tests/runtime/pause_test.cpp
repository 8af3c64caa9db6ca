// A command at the pause that reads standard input, in-process on a host
// held in memory: where standard input is a file, the command starts at the
// first byte the run has not consumed and the pause reads on after what the
// command consumed; from a pipe, what the run has read stays the run's.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "driver/viraxial.h"
#include "e2e/faults_scripts.h"
#include "memory_host/memory_host.h"

namespace {

using platform::MemoryPlatform;

// A command that reads one line ("read x") or nothing.
std::size_t reads_a_line(const std::string& line, std::string_view input) {
  if (line.rfind("read", 0) != 0) return 0;
  const auto lf = input.find('\n');
  return lf == std::string_view::npos ? input.size() : lf + 1;
}

TEST(PauseInput, ACommandIsHandedTheInputTheRunHasNotConsumed) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  const std::string prompt = faults::kPausePrompt;
  struct Case {
    const char* what;
    bool seekable;
    std::string after_pause;
    std::vector<std::string> commands;  // the lines run
    std::vector<std::string> seen;      // the input each command found
    int prompts;                        // after the first
  };
  const Case cases[] = {
      {"a file, a command reads a line",
       true,
       "read x\nfor the command\n\n",
       {"read x"},
       {"for the command\n\n"},
       1},
      {"a file, two commands read a line each",
       true,
       "read x\nfirst\nread y\nsecond\n\n",
       {"read x", "read y"},
       {"first\nread y\nsecond\n\n", "second\n\n"},
       2},
      {"a file, a command reads nothing", true, "echo\n\n", {"echo"}, {"\n"}, 1},
      {"a pipe: the run has read it all",
       false,
       "read x\nfor the command\n\n",
       {"read x", "for the command"},
       {"", ""},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryPlatform host;
    for (const auto& [name, content] : s.files) host.files[name] = {content};
    host.input = s.input(0, pause) + c.after_pause;
    host.input_seekable = c.seekable;
    std::vector<std::string> seen;
    host.command_reads = [&seen](const std::string& line, std::string_view input) {
      seen.emplace_back(input);
      return reads_a_line(line, input);
    };
    EXPECT_EQ(driver::run(host), 0);
    EXPECT_EQ(host.commands, c.commands);
    EXPECT_EQ(seen, c.seen);
    std::string out = s.output_through(pause);
    for (int i = 0; i < c.prompts; ++i) out += prompt;
    EXPECT_EQ(host.out, out);
    EXPECT_EQ(host.err, "");
  }
}

// The longest line the pause hands to the command interpreter is 1,024
// bytes (its line end not counted); a longer one is not run at all, and the
// prompt comes again.
TEST(PauseInput, ALineOfAtMost1024BytesIsHandedToTheInterpreter) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  const std::string longest = "echo " + std::string(1019, 'x');
  const std::string too_long = longest + "x";
  ASSERT_EQ(longest.size(), 1024u);
  struct Case {
    const char* what;
    std::string after_pause;
    std::vector<std::string> commands;
    int prompts;  // after the first
  };
  const Case cases[] = {
      {"1,024 bytes, line feed", longest + "\n\n", {longest}, 1},
      {"1,024 bytes, carriage return and line feed", longest + "\r\n\r\n", {longest}, 1},
      {"1,025 bytes", too_long + "\n\n", {}, 1},
      {"1,025 bytes, then 1,024", too_long + "\n" + longest + "\n\n", {longest}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryPlatform host;
    for (const auto& [name, content] : s.files) host.files[name] = {content};
    host.input = s.input(0, pause) + c.after_pause;
    EXPECT_EQ(driver::run(host), 0);
    EXPECT_EQ(host.commands, c.commands);
    std::string out = s.output_through(pause);
    for (int i = 0; i < c.prompts; ++i) out += faults::kPausePrompt;
    EXPECT_EQ(host.out, out);
    EXPECT_EQ(host.err, "");
  }
}

// A line whose first byte is a carriage return ends the pause as an empty
// one does ("\r\r\n" is the line "\r"; a last "\r" with no line feed too);
// one that begins with a blank is a command.
TEST(PauseInput, ALineBeginningWithACarriageReturnEndsIt) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  struct Case {
    std::string after_pause;
    std::vector<std::string> commands;
    int prompts;  // after the first
  };
  const Case cases[] = {
      {"\r\r\nls\n\n", {}, 0},
      {"\r", {}, 0},
      {"\rls\n\n", {}, 0},
      {" ls\n\r\r\n", {" ls"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.after_pause));
    MemoryPlatform host;
    for (const auto& [name, content] : s.files) host.files[name] = {content};
    host.input = s.input(0, pause) + c.after_pause;
    EXPECT_EQ(driver::run(host), 0);
    EXPECT_EQ(host.commands, c.commands);
    std::string out = s.output_through(pause);
    for (int i = 0; i < c.prompts; ++i) out += faults::kPausePrompt;
    EXPECT_EQ(host.out, out);
  }
}

}  // namespace
