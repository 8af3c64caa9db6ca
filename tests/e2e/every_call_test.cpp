// Every platform call of the six scripted runs, made to fail in turn, and
// every one of them as the instant a kill stops the run; and a console event
// at every wait. The runs go in-process on a host held in memory, which hands
// out standard input one line per read, as a terminal does.
//
// What each outcome must be comes from the scripts (their console texts and
// saved files, built from the dialogue's and the report's line tables) and
// from what the failing call was: a write to the console ends the run with
// report 38 on unit 6, a read of the keyboard with 39 on unit 5, a file that
// cannot be opened for a save with 30, its new lines that cannot be written
// or put in place with 38 on the file's unit; a failed open of a file that is
// only read takes its branch, the apology. The console text is the script's
// own up to the bytes the calls before the failing one wrote, and each of the
// three files is either as before the run, or as its save left it when that
// save was complete before the failing call: never a mix.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/viraxial.h"
#include "e2e/faults_scripts.h"
#include "memory_host/memory_host.h"

namespace {

using platform::MemoryPlatform;
using Op = MemoryPlatform::Op;
namespace x = expected_dialogue;

const char* const kNames[] = {e2e::kAngles, e2e::kTensor, e2e::kAnswer};

struct Outcome {
  int status = 0;
  std::string out, err;
  bool killed = false;
  std::map<std::string, std::string> files;
  std::vector<MemoryPlatform::Call> trace;
  long waits = 0;
  int open_handles = 0;  // connections and new files the run left open
};

template <typename Setup>
Outcome run_script(const faults::Script& s, Setup setup) {
  MemoryPlatform host;
  host.input = s.input();
  host.input_lines = true;
  for (const auto& [name, content] : s.files) host.files[name] = {content};
  setup(host);
  Outcome o;
  {
    const e2e::Deadline deadline(std::chrono::seconds(30), "the end of a run of " + s.name);
    o.status = driver::run(host);
  }
  o.out = host.out;
  o.err = host.err;
  o.killed = host.killed;
  o.trace = host.trace;
  o.waits = host.waits();
  o.open_handles = host.open_handles();
  for (const char* name : kNames) {
    if (auto content = host.content(name)) o.files[name] = *content;
  }
  return o;
}

std::string strip_new(const std::string& name) {
  const std::string suffix = ".new~";
  if (name.size() > suffix.size() &&
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
    return name.substr(0, name.size() - suffix.size());
  }
  return name;
}

int unit_of(const std::string& name) {
  if (name == "CONIN$") return 5;
  if (name == "CONOUT$") return 6;
  return strip_new(name) == e2e::kAnswer ? 11 : 10;
}

std::string report(int number, const char* message, const std::string& name) {
  std::string text = message;
  text.replace(text.find("%d"), 2, std::to_string(unit_of(name)));
  text.replace(text.find("%s"), 2, strip_new(name));
  return faults::failure(number, text);
}

std::string first_line(const std::string& s) {
  return s.substr(0, s.find('\n'));
}

// The clean run of a script, checked against the script itself.
struct Clean {
  const faults::Script* script;
  Outcome run;
  std::map<std::string, std::string> final_files;
};

Clean clean_run(const faults::Script& s) {
  Clean c{&s, run_script(s, [](MemoryPlatform&) {}), s.files_after(s.steps.size())};
  EXPECT_EQ(c.run.status, 0) << s.name;
  EXPECT_EQ(c.run.out, s.output_through(s.steps.size())) << s.name;
  EXPECT_EQ(c.run.err, "") << s.name;
  EXPECT_EQ(c.run.files, c.final_files) << s.name;
  EXPECT_EQ(c.run.open_handles, 0) << s.name << ": every connection is closed";
  return c;
}

// The console bytes written by the calls before call n (counted from 1).
std::size_t console_before(const Clean& c, long n) {
  std::size_t bytes = 0;
  for (long i = 0; i + 1 < n; ++i) {
    if (c.run.trace[i].op == Op::Write && c.run.trace[i].name == "CONOUT$")
      bytes += c.run.trace[i].bytes;
  }
  return bytes;
}

// The three files once the calls before call n have been made: a file is
// replaced when its new file was put in place; an open creates a missing one.
std::map<std::string, std::string> files_before(const Clean& c, long n) {
  std::map<std::string, std::string> files;
  for (const auto& [name, content] : c.script->files) files[name] = content;
  for (long i = 0; i + 1 < n; ++i) {
    const MemoryPlatform::Call& call = c.run.trace[i];
    if (call.op == Op::Rename) files[call.name] = c.final_files.at(call.name);
    if (call.op == Op::Open && files.count(call.name) == 0 && strip_new(call.name) == call.name) {
      files[call.name] = "";
    }
  }
  return files;
}

// The three files after call n failed with a severe report: as before it,
// but a file whose new lines were under way on another unit than the failing
// one is closed the ordinary way and holds the lines written to it.
std::map<std::string, std::string> files_after_failure(const Clean& c, long n,
                                                       const std::string& failing) {
  std::map<std::string, std::string> files = files_before(c, n);
  std::map<std::string, std::size_t> under_way;
  for (long i = 0; i + 1 < n; ++i) {
    const MemoryPlatform::Call& call = c.run.trace[i];
    const std::string file = strip_new(call.name);
    if (file == call.name) {
      if (call.op == Op::Rename) under_way.erase(file);
      continue;
    }
    if (call.op == Op::Open) under_way[file] = 0;
    if (call.op == Op::Write) under_way[file] += call.bytes;
  }
  for (const auto& [file, bytes] : under_way) {
    if (unit_of(file) != unit_of(failing)) files[file] = c.final_files.at(file).substr(0, bytes);
  }
  return files;
}

// Whether the open at index i connects its file for a save: its new lines
// follow before the file is closed.
bool opens_for_save(const Clean& c, std::size_t i) {
  const std::string& name = c.run.trace[i].name;
  for (std::size_t j = i + 1; j < c.run.trace.size(); ++j) {
    const MemoryPlatform::Call& call = c.run.trace[j];
    if (call.name == name + ".new~") return true;
    if (call.op == Op::Close && call.name == name) return false;
  }
  return false;
}

// Whether the read at index i is the first read of Angles.txt or Tensor.txt
// since its open: the statement reading the angles or the type code, which
// has a failure branch.
bool reads_with_branch(const Clean& c, std::size_t i) {
  const std::string& name = c.run.trace[i].name;
  if (name != e2e::kAngles && name != e2e::kTensor) return false;
  for (std::size_t j = i; j-- > 0;) {
    const MemoryPlatform::Call& call = c.run.trace[j];
    if (call.name != name) continue;
    if (call.op == Op::Open) return true;
    if (call.op == Op::Read) return false;
  }
  return false;
}

// Number of calls of this kind up to and including index i.
long nth_of_kind(const Clean& c, std::size_t i) {
  long k = 0;
  for (std::size_t j = 0; j <= i; ++j) k += c.run.trace[j].op == c.run.trace[i].op;
  return k;
}

// A run that went on in its own way after a branch still ends soundly: the
// pause and status 0, or a severe report whose number is the status.
void expect_sound_end(const Outcome& o, const std::string& what) {
  if (o.status == 0) {
    EXPECT_EQ(o.err, "") << what;
    return;
  }
  const unsigned number = static_cast<unsigned>(o.status) - 0xC0000000u;
  EXPECT_EQ(first_line(o.err).rfind("viraxial-rt: severe (" + std::to_string(number) + "): ", 0),
            0u)
      << what << ": " << o.err;
}

TEST(EveryCall, FailedInTurnEndsWithItsReportAndTheConsoleTextBeforeIt) {
  long tried = 0;
  for (const faults::Script& s : faults::scripts()) {
    const Clean c = clean_run(s);
    for (std::size_t i = 0; i < c.run.trace.size(); ++i) {
      const MemoryPlatform::Call& call = c.run.trace[i];
      if (call.op == Op::Exit || call.op == Op::Command) continue;  // neither can fail
      const long n = static_cast<long>(i) + 1;
      const std::string what =
          s.name + ", call " + std::to_string(n) + " fails (" + call.name + ")";
      const Outcome o =
          run_script(s, [&](MemoryPlatform& h) { h.fail_nth(call.op, nth_of_kind(c, i)); });
      ++tried;
      EXPECT_EQ(o.open_handles, 0) << what << ": every connection is closed";
      const std::string before = c.run.out.substr(0, console_before(c, n));
      std::optional<std::string> expected_report;
      switch (call.op) {
        case Op::Write:
          expected_report = report(38, "error during write, unit %d, file %s", call.name);
          break;
        case Op::Read:
          // The reads of a file that have a failure branch take it (the
          // angles, the type code: the first read of each file); the others
          // end the run.
          if (!reads_with_branch(c, i)) {
            expected_report = report(39, "error during read, unit %d, file %s", call.name);
          }
          break;
        case Op::Sync:
        case Op::Rename:
          expected_report = report(38, "error during write, unit %d, file %s", call.name);
          break;
        case Op::Open:
          if (strip_new(call.name) != call.name) {
            expected_report = report(38, "error during write, unit %d, file %s", call.name);
          } else if (call.name == e2e::kAnswer || opens_for_save(c, i)) {
            expected_report = report(30, "open failure, unit %d, file %s", call.name);
          }
          break;
        default:
          break;
      }
      if (expected_report) {
        EXPECT_EQ(o.out, before) << what;
        EXPECT_EQ(first_line(o.err), *expected_report) << what;
        const unsigned number = std::stoul(expected_report->substr(expected_report->find('(') + 1));
        EXPECT_EQ(static_cast<unsigned>(o.status), 0xC0000000u + number) << what;
        EXPECT_EQ(o.files, files_after_failure(c, n, call.name)) << what;
      } else if (call.op == Op::Open || call.op == Op::Read) {
        // The open of a file that is only read, or its read: the branch writes
        // the apology.
        const std::string apology =
            call.name == e2e::kAngles ? x::angles_apology() : x::tensor_apology();
        EXPECT_EQ(o.out.substr(0, before.size() + apology.size()), before + apology) << what;
        expect_sound_end(o, what);
      } else {
        // A close that fails loses nothing: everything was in place already.
        EXPECT_EQ(o.status, 0) << what;
        EXPECT_EQ(o.out, c.run.out) << what;
        EXPECT_EQ(o.files, c.final_files) << what;
      }
    }
  }
  EXPECT_GT(tried, 1000);
  RecordProperty("calls_failed", static_cast<int>(tried));
}

// The echo a later run shows when it reads back what a save confirmed.
std::string echo_of_saved_quantity(const faults::Script& s) {
  if (s.name.rfind("Force", 0) == 0) return faults::kForceEcho;
  if (s.name.rfind("Stress", 0) == 0) return faults::kStressEcho;
  return faults::kStrainEcho;
}

TEST(EveryCall, AStopAtAnyInstantLeavesEachFileOldOrNewAndTheNextRunReadsItBack) {
  long tried = 0;
  for (const faults::Script& s : faults::scripts()) {
    const Clean c = clean_run(s);
    for (long n = 1; n <= static_cast<long>(c.run.trace.size()); ++n) {
      const std::string what = s.name + ", killed at call " + std::to_string(n);
      const Outcome o = run_script(s, [&](MemoryPlatform& h) { h.kill_at(n); });
      ++tried;
      EXPECT_TRUE(o.killed) << what;
      EXPECT_EQ(o.out, c.run.out.substr(0, console_before(c, n))) << what;
      EXPECT_EQ(o.err, "") << what;
      EXPECT_EQ(o.files, files_before(c, n)) << what;

      // The next run answers yes to both file questions and both confirmations.
      MemoryPlatform next;
      next.input = "S\nS\nS\nS\n\n";
      for (const auto& [name, content] : o.files) next.files[name] = {content};
      driver::run(next);
      const bool angles_saved = o.files.count(e2e::kAngles) != 0 &&
                                o.files.at(e2e::kAngles) == c.final_files.at(e2e::kAngles);
      if (angles_saved) {
        EXPECT_NE(next.out.find(x::angle_source() + faults::kAnglesEcho), std::string::npos)
            << what << ": the confirmed angles are read back";
      }
      const bool tensor_saved = o.files.count(e2e::kTensor) != 0 &&
                                o.files.at(e2e::kTensor) == c.final_files.at(e2e::kTensor);
      if (angles_saved && tensor_saved) {
        EXPECT_NE(next.out.find(x::quantity_source() + echo_of_saved_quantity(s)),
                  std::string::npos)
            << what << ": the confirmed quantity is read back";
      }
    }
  }
  EXPECT_GT(tried, 1000);
  RecordProperty("stops", static_cast<int>(tried));
}

TEST(EveryCall, AConsoleEventAtEveryWaitEndsTheRunWithReport200AndSavesNothingHalf) {
  long tried = 0;
  for (const faults::Script& s : faults::scripts()) {
    const Clean c = clean_run(s);
    ASSERT_GE(c.run.waits, static_cast<long>(s.steps.size())) << s.name;
    for (long w = 1; w <= c.run.waits; ++w) {
      const std::string what = s.name + ", event at wait " + std::to_string(w);
      ++tried;
      const Outcome o = run_script(
          s, [&](MemoryPlatform& h) { h.event_at_wait(w, platform::ConsoleEvent::ControlC); });
      EXPECT_EQ(o.status, 0) << what << ": Ctrl+C";
      EXPECT_EQ(o.err, "viraxial-rt: error (200): program aborting due to control-C event\n")
          << what;
      // The wait is the n-th read of the keyboard: the console holds what
      // came before it.
      long reads = 0;
      long n = 0;
      for (std::size_t i = 0; i < c.run.trace.size(); ++i) {
        if (c.run.trace[i].op == Op::Read && c.run.trace[i].name == "CONIN$" && ++reads == w) {
          n = static_cast<long>(i) + 1;
          break;
        }
      }
      ASSERT_NE(n, 0) << what;
      EXPECT_EQ(o.out, c.run.out.substr(0, console_before(c, n))) << what;
      EXPECT_EQ(o.files, files_before(c, n)) << what;
      EXPECT_EQ(o.open_handles, 0) << what << ": every connection is closed";
    }
  }
  RecordProperty("events_at_waits", static_cast<int>(tried));
}

// A console event comes at any instant: the run ends with report 200, and a
// save under way is dropped, so each file stays as it was before the save.
TEST(EveryCall, AConsoleEventBeforeAnyCallKeepsEachFileOldOrNew) {
  long tried = 0;
  for (const faults::Script& s : faults::scripts()) {
    const Clean c = clean_run(s);
    for (long n = 1; n <= static_cast<long>(c.run.trace.size()); ++n) {
      if (c.run.trace[n - 1].op == Op::Exit) continue;
      const std::string what = s.name + ", event before call " + std::to_string(n);
      ++tried;
      const Outcome o = run_script(
          s, [&](MemoryPlatform& h) { h.event_at_call(n, platform::ConsoleEvent::WindowClose); });
      EXPECT_EQ(o.status, 2) << what << ": a closed window";
      EXPECT_EQ(o.err, "viraxial-rt: error (200): program aborting due to window-CLOSE event\n")
          << what;
      EXPECT_EQ(o.out, c.run.out.substr(0, console_before(c, n))) << what;
      EXPECT_EQ(o.files, files_before(c, n)) << what;
      EXPECT_EQ(o.open_handles, 0) << what << ": every connection is closed";
    }
  }
  RecordProperty("events_before_calls", static_cast<int>(tried));
}

}  // namespace
