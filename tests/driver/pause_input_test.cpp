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

}  // namespace
