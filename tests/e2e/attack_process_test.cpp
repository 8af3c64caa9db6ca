// The program attacked through its process: standard descriptors closed at
// the start, a file-size limit, named pipes in place of its files, events
// ignored by the parent, descriptors left non-blocking, a file whose reads
// the system fails, and commands at the pause that read standard input or
// leave a process behind. Every case has an exact expected outcome: the
// console text, the status, the report and the files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "e2e/attack.h"
#include "e2e/faults_scripts.h"

namespace {

namespace fs = std::filesystem;
namespace x = expected_dialogue;
using attack::Folder;
using attack::Options;
using attack::Program;
using attack::Stream;

const std::string kConfirm = x::confirmation();

std::map<std::string, std::string> regular_files(const Folder& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {e2e::kAngles, e2e::kTensor, e2e::kAnswer}) {
    std::error_code ec;
    if (fs::is_regular_file(dir / name, ec)) files[name] = attack::slurp(dir / name);
  }
  return files;
}

// ------------------------------------------------------------------ item: closed descriptors

// A standard descriptor closed at the start never leads into a data file:
// Tensor.txt, read with standard error closed, keeps its content when its
// read ends the run; the reports for a closed standard input or output stay
// 39 and 38.
TEST(ClosedStandardDescriptors, NoFileTakesTheirPlace) {
  const std::string angles_file = "30,0,0\r\n";
  const std::string short_tensor = "2\n100 0 0\n";  // the second row is missing
  struct Case {
    const char* what;
    Stream in, out, err;
    std::string input;
    std::string out_text;  // when standard output is a pipe
    int status;
    std::string report;  // when standard error is a pipe
    std::map<std::string, std::string> files;
  };
  const Case cases[] = {
      {"standard error closed, Tensor.txt too short",
       Stream::Pipe,
       Stream::Pipe,
       Stream::Closed,
       e2e::typed({"S", "S", "S"}),
       faults::opening() + faults::kAnglesEcho + kConfirm + x::quantity_source(),
       24,
       "",
       {{e2e::kAngles, faults::kAnglesSaved}, {e2e::kTensor, short_tensor}}},
      {"standard output and error closed",
       Stream::Pipe,
       Stream::Closed,
       Stream::Closed,
       e2e::typed({"S", "S", "S"}),
       "",
       38,
       "",
       {{e2e::kAngles, angles_file}, {e2e::kTensor, short_tensor}}},
      {"standard input closed",
       Stream::Closed,
       Stream::Pipe,
       Stream::Pipe,
       "",
       faults::opening(),
       39,
       attack::failure(39, "error during read, unit 5, file CONIN$"),
       {{e2e::kAngles, angles_file}, {e2e::kTensor, short_tensor}}},
      {"standard input and error closed",
       Stream::Closed,
       Stream::Pipe,
       Stream::Closed,
       "",
       faults::opening(),
       39,
       "",
       {{e2e::kAngles, angles_file}, {e2e::kTensor, short_tensor}}},
      {"standard output closed",
       Stream::Pipe,
       Stream::Closed,
       Stream::Pipe,
       e2e::typed({"S", "S", "S"}),
       "",
       38,
       attack::failure(38, "error during write, unit 6, file CONOUT$"),
       {{e2e::kAngles, angles_file}, {e2e::kTensor, short_tensor}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed step ends this case only.
    [&] {
      Folder dir;
      attack::write_file(dir / e2e::kAngles, angles_file);
      attack::write_file(dir / e2e::kTensor, short_tensor);
      Options o;
      o.dir = dir.path();
      o.in = c.in;
      o.out = c.out;
      o.err = c.err;
      Program p(o);
      p.type(c.input);
      p.close_input();
      EXPECT_EQ(p.wait_exit(), c.status);
      if (c.out == Stream::Pipe) {
        EXPECT_EQ(p.out(), c.out_text);
      }
      if (c.err == Stream::Pipe) {
        EXPECT_EQ(e2e::first_line(p.err()), c.report);
      }
      EXPECT_EQ(regular_files(dir), c.files);
      EXPECT_EQ(dir.names(), (std::vector<std::string>{e2e::kAngles, e2e::kTensor}));
    }();
  }
}

// Standard output fails during the report (a file-size limit stops it right
// before the report's first line), with standard error closed and answer.txt
// written in place (nothing can be created in the folder): answer.txt holds
// the header the report had written, and not the failure report.
TEST(ClosedStandardDescriptors, AReportWrittenWhileAnswerTxtIsOpenStaysOutOfIt) {
  if (!attack::nobody().available) GTEST_SKIP() << "needs an unprivileged user";
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t yes = s.step_saving(e2e::kAnswer);
  const std::string before_report = s.output_through(yes) + x::finish();
  Folder dir;
  Folder elsewhere;
  for (const auto& [name, content] : s.files) attack::write_file(dir / name, content);
  attack::write_file(dir / e2e::kAnswer, "from an earlier run\r\n");
  attack::open_to_nobody(dir.path());
  attack::open_to_nobody(elsewhere.path());
  chmod(dir.path().c_str(), 0555);
  Options o;
  o.dir = dir.path();
  o.out = Stream::File;
  o.out_path = elsewhere / "console";
  o.err = Stream::Closed;
  o.file_size_limit = before_report.size();
  o.as_nobody = true;
  Program p(o);
  p.type(s.input());
  p.close_input();
  EXPECT_EQ(p.wait_exit(), 38);
  EXPECT_EQ(attack::slurp(elsewhere / "console"), before_report);
  EXPECT_EQ(attack::slurp(dir / e2e::kAnswer), expected::file_header());
  EXPECT_EQ(attack::slurp(dir / e2e::kTensor), faults::kForceSaved);
}

// ------------------------------------------------------------------ item: file-size limit

// A write beyond the file-size limit fails like one on a full disk: report 38
// names the unit and the file, which keeps its earlier content (here: empty,
// as the open created it), and no new file is left beside it.
TEST(FileSizeLimit, AWriteBeyondItIsReport38) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "StressTyped");
  struct Case {
    rlim_t limit;
    const char* file;
    const char* unit;
  };
  const Case cases[] = {
      {40, e2e::kAngles, "10"},   // Angles.txt takes 47 bytes
      {100, e2e::kTensor, "10"},  // Tensor.txt 155
      {200, e2e::kAnswer, "11"},  // answer.txt's header alone more
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A failed step ends this case only.
    [&] {
      const std::string report = attack::failure(
          38, std::string("error during write, unit ") + c.unit + ", file " + c.file);
      faults::Expect e = faults::failing_save(s, c.file, 38, report, {});
      e.files[c.file] = "";
      Folder dir;
      Options o;
      o.dir = dir.path();
      o.file_size_limit = c.limit;
      Program p(o);
      p.type(s.input());
      p.close_input();
      EXPECT_EQ(p.wait_exit(), 38);
      EXPECT_EQ(p.out(), e.out);
      EXPECT_EQ(e2e::first_line(p.err()), report);
      EXPECT_EQ(regular_files(dir), e.files);
      std::vector<std::string> names;
      for (const auto& [name, content] : e.files) names.push_back(name);
      EXPECT_EQ(dir.names(), names) << "a new file was left beside the one that failed";
    }();
  }

  // The limit of `ulimit -f 1`, met part-way through the report.
  Folder dir;
  Options o;
  o.dir = dir.path();
  o.file_size_limit = 1024;
  Program p(o);
  p.type(s.input());
  p.close_input();
  EXPECT_EQ(p.wait_exit(), 38);
  EXPECT_EQ(e2e::first_line(p.err()),
            attack::failure(38, "error during write, unit 11, file answer.txt"));
  const std::string whole = s.output_through(s.steps.size());
  EXPECT_LT(p.out().size(), whole.size());
  EXPECT_EQ(p.out(), whole.substr(0, p.out().size()));
  auto files = s.files_after(s.steps.size());
  files[e2e::kAnswer] = "";
  EXPECT_EQ(regular_files(dir), files);
  EXPECT_EQ(dir.names(), (std::vector<std::string>{e2e::kAngles, e2e::kTensor, e2e::kAnswer}));
}

// ------------------------------------------------------------------ item: named pipes

// A process that writes bytes into a named pipe once a reader has opened it.
// It is a writer from the start: once constructed, it waits in its open.
class PipeWriter {
 public:
  PipeWriter(const fs::path& fifo, const std::string& bytes) {
    int ready[2];
    if (pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (::write(ready[1], "w", 1) != 1) _exit(1);
      const int w = ::open(fifo.c_str(), O_WRONLY);
      if (w < 0) _exit(1);
      if (!bytes.empty() && ::write(w, bytes.data(), bytes.size()) < 0) _exit(1);
      _exit(0);
    }
    ::close(ready[1]);
    char c;
    while (::read(ready[0], &c, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
    // Nothing but the open can make it sleep now.
    e2e::wait_until(attack::deadline_in(attack::kPatience),
                    [&] { return attack::process_state(pid_) == 'S'; });
  }
  ~PipeWriter() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      int ignored;
      waitpid(pid_, &ignored, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

// A process that reads a named pipe: it is a reader from the start (before
// any writer), and collects what one writer writes, up to its end.
class PipeReader {
 public:
  explicit PipeReader(const fs::path& fifo) {
    int ready[2];
    if (pipe2(bytes_, O_CLOEXEC) != 0 || pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      const int r = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
      if (r < 0) _exit(1);
      if (::write(ready[1], "r", 1) != 1) _exit(1);
      bool seen = false;
      while (true) {
        pollfd p{r, POLLIN, 0};
        if (poll(&p, 1, -1) < 0 && errno != EINTR) _exit(1);
        char buf[4096];
        const ssize_t n = ::read(r, buf, sizeof buf);
        if (n > 0) {
          seen = true;
          if (::write(bytes_[1], buf, static_cast<std::size_t>(n)) < 0) _exit(1);
        } else if (n == 0 && seen) {
          _exit(0);
        }
      }
    }
    ::close(ready[1]);
    ::close(bytes_[1]);
    char c;
    while (::read(ready[0], &c, 1) < 0 && errno == EINTR) {
    }
    ::close(ready[0]);
  }
  ~PipeReader() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      int ignored;
      waitpid(pid_, &ignored, 0);
    }
    ::close(bytes_[0]);
  }
  // What the reader got, once its writer has gone (empty at the deadline).
  std::string collected() {
    std::string all;
    const auto until = attack::deadline_in(attack::kPatience);
    while (attack::Clock::now() < until) {
      pollfd p{bytes_[0], POLLIN, 0};
      poll(&p, 1, 50);
      char buf[4096];
      const ssize_t n = p.revents != 0 ? ::read(bytes_[0], buf, sizeof buf) : -1;
      if (n > 0) all.append(buf, static_cast<std::size_t>(n));
      if (n == 0) break;
    }
    return all;
  }

 private:
  pid_t pid_ = -1;
  int bytes_[2] = {-1, -1};
};

// A named pipe in the place of Angles.txt or Tensor.txt reads as a file
// holding what its writer writes: "1 2" (too few angles) and a pipe with no
// writer both give the apology, as a regular file with those bytes does. Its
// save has nobody to read it: the write fails, report 38.
TEST(NamedPipes, ReadAsAFileWithTheSameBytes) {
  struct Case {
    const char* what;
    const char* fifo;
    const char* writes;  // nullptr: no writer at all
    std::string input;
    std::string out;
  };
  const std::string angles_typed =
      x::angles_apology() + x::angle_prompts() + faults::kAnglesEcho + kConfirm;
  const Case cases[] = {
      {"Angles.txt, a writer of two angles", e2e::kAngles, "1 2\n",
       e2e::typed({"S", "30", "0", "0", "S", "N", "1", "10 0 0", "S", ""}),
       faults::opening() + angles_typed},
      {"Angles.txt, no writer", e2e::kAngles, nullptr,
       e2e::typed({"S", "30", "0", "0", "S", "N", "1", "10 0 0", "S", ""}),
       faults::opening() + angles_typed},
      {"Tensor.txt, no writer", e2e::kTensor, nullptr,
       e2e::typed({"N", "30", "0", "0", "S", "S", "1", "10 0 0", "S", ""}),
       faults::opening() + x::angle_prompts() + faults::kAnglesEcho + kConfirm +
           x::quantity_source() + x::tensor_apology() + x::type_menu() + x::force_prompt() +
           faults::kForceEcho + kConfirm + x::finish()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A failed step ends this case only.
    [&] {
      Folder dir;
      ASSERT_EQ(mkfifo((dir / c.fifo).c_str(), 0644), 0);
      std::optional<PipeWriter> writer;
      if (c.writes != nullptr) writer.emplace(dir / c.fifo, c.writes);
      Options o;
      o.dir = dir.path();
      Program p(o);
      p.type(c.input);
      p.close_input();
      EXPECT_EQ(p.wait_exit(), 38) << "a run that hangs is killed at the deadline (-1)";
      EXPECT_EQ(p.out(), c.out);
      EXPECT_EQ(e2e::first_line(p.err()),
                attack::failure(38, std::string("error during write, unit 10, file ") + c.fifo));
    }();
  }
}

// Both files named pipes, each with a writer holding the script's file and a
// reader for the save: the whole run goes as with the regular files, and the
// readers get the saved lines.
TEST(NamedPipes, AWholeRunWithAWriterAndAReaderForEach) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  Folder dir;
  ASSERT_EQ(mkfifo((dir / e2e::kAngles).c_str(), 0644), 0);
  ASSERT_EQ(mkfifo((dir / e2e::kTensor).c_str(), 0644), 0);
  Options o;
  o.dir = dir.path();
  Program p(o);
  std::optional<PipeWriter> writer;
  std::optional<PipeReader> angles_reader, tensor_reader;
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    ASSERT_TRUE(p.wait_output(s.output_through(k))) << "step " << k << "\n" << p.out();
    const std::string& line = s.steps[k].line;
    // Before the read of each file its writer; before each save its reader.
    if (k == 0) writer.emplace(dir / e2e::kAngles, s.files[0].second);
    if (k == s.step_saving(e2e::kAngles)) angles_reader.emplace(dir / e2e::kAngles);
    if (k == s.tensor_read) writer.emplace(dir / e2e::kTensor, s.files[1].second);
    if (k == s.step_saving(e2e::kTensor)) tensor_reader.emplace(dir / e2e::kTensor);
    p.type(line + "\n");
  }
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(p.out(), s.output_through(s.steps.size()));
  EXPECT_EQ(p.err(), "");
  ASSERT_TRUE(angles_reader && tensor_reader);
  EXPECT_EQ(angles_reader->collected(), faults::kAnglesSaved);
  EXPECT_EQ(tensor_reader->collected(), faults::kForceSaved);
  EXPECT_EQ(attack::slurp(dir / e2e::kAnswer), s.files_after(s.steps.size())[e2e::kAnswer]);
}

// ------------------------------------------------------------------ item: events ignored

// An event ignored when the program started stays ignored (nohup, a job
// started with Ctrl+C ignored): the run goes on to its normal end; an event
// that was not ignored still ends it; and a command at the pause inherits the
// ignore.
TEST(IgnoredEvents, StayIgnored) {
  const attack::Budget budget(std::chrono::seconds(90));
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceTyped");
  struct Case {
    std::vector<int> ignored;
    int sent;
    int status;  // 0: the run goes on to its end
    const char* report;
  };
  const Case cases[] = {
      {{SIGHUP}, SIGHUP, 0, ""},
      {{SIGINT}, SIGINT, 0, ""},
      {{SIGQUIT}, SIGQUIT, 0, ""},
      {{SIGINT, SIGQUIT},
       SIGHUP,
       e2e::died_by(SIGHUP),
       "viraxial-rt: error (200): program aborting due to window-CLOSE event\n"},
      {{SIGHUP},
       SIGINT,
       e2e::died_by(SIGINT),
       "viraxial-rt: error (200): program aborting due to control-C event\n"},
      // The signals that end a run without a report are kept ignored too.
      {{SIGTERM}, SIGTERM, 0, ""},
      {{SIGUSR1, SIGALRM}, SIGALRM, 0, ""},
      {{SIGUSR1}, SIGUSR2, e2e::died_by(SIGUSR2), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.sent));
    // A failed step ends this case only.
    [&] {
      Folder dir;
      Options o;
      o.dir = dir.path();
      o.ignored = c.ignored;
      Program p(o);
      // At the TETA prompt, after its empty line.
      p.type(s.input(0, 3));
      ASSERT_TRUE(p.wait_output(s.output_through(3)))
          << "waited for the TETA prompt" << budget.words() << "\n"
          << p.out();
      ASSERT_TRUE(p.wait_blocked()) << "waited for the program to wait for input" << budget.words();
      kill(p.pid(), c.sent);
      if (c.status == 0) {
        // The event is gone when the program reads on; it must not have ended it.
        p.type(s.input(3, s.steps.size()));
        p.close_input();
        EXPECT_EQ(p.wait_exit(), 0)
            << "(-1: waited in vain for the program's end)" << budget.words();
        EXPECT_EQ(p.out(), s.output_through(s.steps.size()));
        EXPECT_EQ(p.err(), "");
      } else {
        const int status = p.wait_exit();
        EXPECT_EQ(status, c.status)
            << e2e::status_words(status) << " (-1: waited in vain for the program's end)"
            << budget.words();
        EXPECT_EQ(p.out(), s.output_through(3));
        EXPECT_EQ(p.err(), c.report);
      }
    }();
  }
}

// A command at the pause starts with the signal mask the program started
// with: SIGUSR1 blocked, and nothing else (the console events the program
// blocks while it starts the command are not). /bin/sh here clears the mask,
// so the command runs through bash, which keeps it: bash is mounted over
// /bin/sh in a mount namespace of the run's own.
TEST(StartingSignals, ACommandAtThePauseGetsTheStartsMask) {
  if (geteuid() != 0) GTEST_SKIP() << "mounting bash over /bin/sh needs root";
  if (::access("/bin/bash", X_OK) != 0) GTEST_SKIP() << "needs /bin/bash";
  if (std::system("unshare -m true 2>/dev/null") != 0) {
    GTEST_SKIP() << "unshare -m cannot make a mount namespace here";
  }
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  Folder dir;
  for (const auto& [name, content] : s.files) attack::write_file(dir / name, content);
  Options o;
  o.dir = dir.path();
  o.blocked = {SIGUSR1};
  o.command = {"unshare", "-m", "/bin/bash", "-c", "mount --bind /bin/bash /bin/sh && exec \"$@\"",
               "bash"};
  for (const std::string& word : attack::program_words()) o.command.push_back(word);
  Program p(o);
  p.type(s.input(0, pause) + "grep SigBlk /proc/self/status > mask\n\n");
  p.close_input();
  EXPECT_EQ(p.wait_exit(), 0) << p.err();
  const std::string line = attack::slurp(dir / "mask");
  ASSERT_EQ(line.rfind("SigBlk:", 0), 0u) << line;
  const unsigned long long mask =
      std::stoull(line.substr(line.find_first_not_of(" \t", 7)), nullptr, 16);
  EXPECT_EQ(mask, 1ull << (SIGUSR1 - 1)) << line;
}

TEST(IgnoredEvents, ACommandAtThePauseInheritsTheIgnore) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  for (int sig : {SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE("signal " + std::to_string(sig));
    // A failed step ends this case only.
    [&] {
      Folder dir;
      for (const auto& [name, content] : s.files) attack::write_file(dir / name, content);
      Options o;
      o.dir = dir.path();
      o.ignored = {sig};
      Program p(o);
      p.type(s.input(0, pause));
      p.type("kill -" + std::to_string(sig) + " $$; echo alive > alive\n\n");
      p.close_input();
      EXPECT_EQ(p.wait_exit(), 0);
      EXPECT_EQ(attack::slurp(dir / "alive"), "alive\n");
      EXPECT_EQ(p.out(), s.output_through(pause) + faults::kPausePrompt);
    }();
  }
}

// The program blocks its events while it starts a command; the command
// itself starts with the signal mask the program started with (none blocked
// here), or an event sent to it would wait for ever.
TEST(IgnoredEvents, ACommandAtThePauseStartsWithNoSignalBlocked) {
  if (!fs::exists("/proc/self/status")) GTEST_SKIP() << "no /proc/self/status to read a mask from";
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  Folder dir;
  for (const auto& [name, content] : s.files) attack::write_file(dir / name, content);
  Options o;
  o.dir = dir.path();
  Program p(o);
  p.type(s.input(0, pause));
  p.type("grep SigBlk /proc/self/status > blocked\n\n");
  p.close_input();
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(attack::slurp(dir / "blocked"), "SigBlk:\t0000000000000000\n");
}

// ------------------------------------------------------------------ item: non-blocking streams

// Standard input left non-blocking, its data coming only once the program
// waits: the program waits for them instead of reporting a failed read.
TEST(NonBlockingStreams, InputThatComesLater) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "StressTyped");
  Folder dir;
  Options o;
  o.dir = dir.path();
  o.in_nonblocking = true;
  Program p(o);
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    ASSERT_TRUE(p.wait_output(s.output_through(k))) << p.err();
    ASSERT_TRUE(p.wait_blocked());
    ASSERT_FALSE(p.exited()) << "ended at a read with nothing to read yet: " << p.err();
    p.type(s.steps[k].line + "\n");
  }
  p.close_input();
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(p.out(), s.output_through(s.steps.size()));
  EXPECT_EQ(p.err(), "");
}

// Standard output left non-blocking into a pipe of one page that nobody reads
// until the program waits: the program waits for its reader.
TEST(NonBlockingStreams, OutputToASlowReader) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "StrainTyped");
  Folder dir;
  Options o;
  o.dir = dir.path();
  o.out_nonblocking = true;
  o.out_pipe_size = 4096;
  Program p(o);
  p.hold_output();
  p.type(s.input());
  p.close_input();
  // The pipe is full (a record no longer fits) and the program waits, or has ended.
  ASSERT_TRUE(p.wait_for([&] { return p.unread_output() > 4096 - 200 && p.wait_blocked(); }));
  EXPECT_FALSE(p.exited()) << "ended at a full pipe: " << p.err();
  p.release_output();
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_EQ(p.out(), s.output_through(s.steps.size()));
  EXPECT_EQ(p.err(), "");
}

// ------------------------------------------------------------------ item: failed file reads

// A file whose reads the system fails (EIO): the reads that have a failure
// branch take it (the apology), as for an invalid value. The save then writes
// in place (nothing can be created beside that file) and fails: report 38.
TEST(FailedFileReads, TakeTheFailureBranch) {
  struct Case {
    const char* file;
    std::string input;
    std::string out;
  };
  const Case cases[] = {
      {e2e::kAngles, e2e::typed({"S", "30", "0", "0", "S", "N", "1", "10 0 0", "S", ""}),
       faults::opening() + x::angles_apology() + x::angle_prompts() + faults::kAnglesEcho +
           kConfirm},
      {e2e::kTensor, e2e::typed({"N", "30", "0", "0", "S", "S", "1", "10 0 0", "S", ""}),
       faults::opening() + x::angle_prompts() + faults::kAnglesEcho + kConfirm +
           x::quantity_source() + x::tensor_apology() + x::type_menu() + x::force_prompt() +
           faults::kForceEcho + kConfirm + x::finish()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // A failed step ends this case only.
    [&] {
      Folder dir;
      fs::create_symlink("/proc/self/mem", dir / c.file);
      Options o;
      o.dir = dir.path();
      Program p(o);
      p.type(c.input);
      p.close_input();
      EXPECT_EQ(p.wait_exit(), 38);
      EXPECT_EQ(p.out(), c.out);
      EXPECT_EQ(e2e::first_line(p.err()),
                attack::failure(38, std::string("error during write, unit 10, file ") + c.file));
    }();
  }
}

// ------------------------------------------------------------------ item: commands and input

// Standard input is a file: a command at the pause that reads it gets the
// lines after its own, and the pause goes on after what it read.
TEST(CommandsAtThePause, AreHandedTheInputNotConsumed) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  const std::string prompt = faults::kPausePrompt;
  struct Case {
    const char* what;
    std::string after_pause;  // the lines typed at the pause and after
    std::string out;          // after the first prompt
    const char* file;         // what the command wrote there
    std::string content;
  };
  const Case cases[] = {
      {"a command reads one line", "read x; echo \"$x\" > got\nfor the command\n\n", prompt, "got",
       "for the command\n"},
      {"two commands read a line each",
       "read x; echo \"$x\" >> got\nfirst\nread x; echo \"$x\" >> got\nsecond\n\n", prompt + prompt,
       "got", "first\nsecond\n"},
      {"a command reads nothing", "echo ran > got\n\n", prompt, "got", "ran\n"},
      {"a command reads all the rest", "cat > got\nline 1\nline 2\n", prompt, "got",
       "line 1\nline 2\n"},
  };
  // Standard input a file, positioned for the command; and a pipe, which
  // the run never reads beyond the line it is reading.
  for (const Stream input : {Stream::File, Stream::Pipe}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) +
                   (input == Stream::File ? ", from a file" : ", from a pipe"));
      // A failed step ends this case only.
      [&] {
        Folder dir;
        Folder elsewhere;
        for (const auto& [name, content] : s.files) attack::write_file(dir / name, content);
        attack::write_file(elsewhere / "input", s.input(0, pause) + c.after_pause);
        Options o;
        o.dir = dir.path();
        o.in = input;
        o.in_path = elsewhere / "input";
        Program p(o);
        if (input == Stream::Pipe) {
          p.type(s.input(0, pause) + c.after_pause);
          p.close_input();
        }
        EXPECT_EQ(p.wait_exit(), 0);
        EXPECT_EQ(p.out(), s.output_through(pause) + c.out);
        EXPECT_EQ(p.err(), "");
        EXPECT_EQ(attack::slurp(dir / c.file), c.content);
      }();
    }
  }
}

// A line after a command at the pause, meant as its input, is never run as
// a command: `read x; echo "got [$x]"` then `touch RAN`, from a pipe.
TEST(CommandsAtThePause, TheLineAfterThemFromAPipeIsTheirInput) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  Folder dir;
  Program p(attack::in_folder_with(dir, s.files));
  p.type(s.input(0, pause) + "read x; echo \"got [$x]\"\ntouch RAN\n\n");
  p.close_input();
  EXPECT_EQ(p.wait_exit(), 0);
  EXPECT_NE(p.out().find("got [touch RAN]\n"), std::string::npos) << p.out();
  EXPECT_FALSE(fs::exists(dir / "RAN")) << "the command's input was run as a command";
}

// A run whose standard input is a file leaves it at the first byte it has
// not consumed: what follows is read by whoever reads next (a second run, a
// command after it in the script).
TEST(RunsFromAFile, LeaveItAtTheFirstByteNotConsumed) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  struct Case {
    const char* what;
    std::string input;
    std::string script;  // run by sh with the program as $0
    std::string out;
  };
  const Case cases[] = {
      {"cat after the run", s.input() + "after the run\n", "\"$0\" > /dev/null; cat",
       "after the run\n"},
      {"two runs", s.input() + s.input(),
       "\"$0\" > /dev/null; echo \"first $?\"; \"$0\" > /dev/null; echo \"second $?\"",
       "first 0\nsecond 0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Folder dir;
    Folder elsewhere;
    for (const auto& [name, content] : s.files) attack::write_file(dir / name, content);
    attack::write_file(elsewhere / "input", c.input);
    Options o;
    o.dir = dir.path();
    o.in = Stream::File;
    o.in_path = elsewhere / "input";
    o.command = {"sh", "-c", c.script};
    for (const std::string& word : attack::program_words()) o.command.push_back(word);
    Program p(o);
    EXPECT_EQ(p.wait_exit(), 0);
    EXPECT_EQ(p.out(), c.out);
    EXPECT_EQ(p.err(), "");
  }
}

// A process started from the pause outlives a normal end of the run.
TEST(CommandsAtThePause, WhatTheyStartOutlivesANormalEnd) {
  const auto all = faults::scripts();
  const faults::Script& s = faults::script(all, "ForceFromFiles");
  const std::size_t pause = s.steps.size() - 1;
  Folder dir;
  Program p(attack::in_folder_with(dir, s.files));
  p.type(s.input(0, pause) + e2e::kRunsUntilEnded + " > /dev/null 2>&1 & echo $! > pid\n\n");
  p.close_input();
  EXPECT_EQ(p.wait_exit(), 0);
  const pid_t started = attack::pid_in(dir / "pid");
  ASSERT_GT(started, 0);
  EXPECT_FALSE(attack::ended(started));
  kill(started, SIGKILL);
}

}  // namespace
