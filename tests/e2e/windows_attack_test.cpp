// The Windows build attacked under Wine (VIRAXIAL_RUN names it; tools/windows/ci.sh
// sets it): what a command at the pause starts outlives a normal end, and a
// console event ends the command and all it started; a command is handed the
// standard input the run has not consumed, from a file and from a pipe; a
// named pipe in the place of Angles.txt reads as a file with the same bytes;
// a closed standard error never leads into a data file; a save beside
// another program that holds the file open, and of a hidden file.
//
// Without VIRAXIAL_RUN these tests are skipped: the native build has its own
// (attack_process_test, attack_terminal_test).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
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

#define SKIP_UNLESS_WINDOWS_BUILD()                                                    \
  do {                                                                                 \
    const char* run = std::getenv("VIRAXIAL_RUN");                                     \
    if (run == nullptr || *run == '\0') {                                              \
      GTEST_SKIP() << "runs only against the Windows build (VIRAXIAL_RUN is not set)"; \
    }                                                                                  \
  } while (0)

// The Linux processes whose command line holds `marker` (Wine shows a Windows
// program's command line there).
std::vector<pid_t> processes_with(const std::string& marker) {
  std::vector<pid_t> found;
  std::error_code ec;
  for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const int f = ::open((it->path() / "cmdline").c_str(), O_RDONLY | O_CLOEXEC);
    if (f < 0) continue;
    char buf[4096];
    const ssize_t n = ::read(f, buf, sizeof buf);
    ::close(f);
    if (n <= 0) continue;
    std::string line(buf, static_cast<std::size_t>(n));
    for (char& c : line) c = c == '\0' ? ' ' : c;
    if (line.find(marker) != std::string::npos) {
      found.push_back(static_cast<pid_t>(std::strtol(name.c_str(), nullptr, 10)));
    }
  }
  return found;
}

// The ping programs (not the interpreter that runs them) whose command line
// holds `marker`. Wine names a program by its first argument, with or
// without its folder and ".exe".
std::vector<pid_t> pings_with(const std::string& marker) {
  std::vector<pid_t> found;
  for (pid_t p : processes_with(marker)) {
    const std::string line = attack::slurp("/proc/" + std::to_string(p) + "/cmdline");
    std::string name = line.substr(0, line.find('\0'));
    const auto folder = name.find_last_of("\\/");
    if (folder != std::string::npos) name.erase(0, folder + 1);
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name == "ping" || name == "ping.exe") found.push_back(p);
  }
  return found;
}

// The processes still living with `marker`: their ids and states.
std::string living_with(const std::string& marker) {
  std::string all;
  for (pid_t p : processes_with(marker)) {
    if (!attack::ended(p)) all += " " + std::to_string(p) + ":" + attack::process_state(p);
  }
  return all;
}

bool wait_none_with(const std::string& marker) {
  return e2e::wait_until(attack::deadline_in(attack::kPatience), [&] {
    for (pid_t p : processes_with(marker)) {
      if (!attack::ended(p)) return false;
    }
    return true;
  });
}

// An address of the loopback network for this test process alone: its pings
// can be told from any other.
std::string loopback(int n) {
  const int id = static_cast<int>(getpid());
  return "127." + std::to_string(id / 250 % 250 + 1) + "." + std::to_string(id % 250 + 1) + "." +
         std::to_string(n);
}

const auto& scripts() {
  static const auto all = faults::scripts();
  return all;
}

// The run that reads the angles and the tensor from its files, and ends at
// the pause; the tests type their commands there.
const faults::Script& force_from_files() {
  return faults::script(scripts(), "ForceFromFiles");
}
std::size_t the_pause() {
  return force_from_files().steps.size() - 1;
}
std::string up_to_the_pause() {
  return force_from_files().input(0, the_pause());
}

// A run of the program in `dir`, which gets that run's files.
Options in_folder(const Folder& dir) {
  for (const auto& [name, content] : force_from_files().files) {
    attack::write_file(dir / name, content);
  }
  Options o;
  o.dir = dir.path();
  return o;
}

// The Ctrl+C event (Wine makes SIGINT that): the program reports 200 and
// ends with C000013A.
void interrupt(Program& p) {
  kill(p.pid(), SIGINT);
  EXPECT_EQ(p.wait_exit(std::chrono::seconds(30)), 0x3A);  // C000013A, its low 8 bits
  EXPECT_EQ(p.err(), "viraxial-rt: error (200): program aborting due to control-C event\n");
}

// A command that runs until something ends it and names `marker` on its
// command line: pings without end, for all a test waits (Wine's ping has no
// -t; a million pings of a second each outlast any test).
std::string pings_until_ended(const std::string& marker) {
  return "ping -n 1000000 " + marker + " >NUL";
}

// Ends what a test left running with `marker`.
void end_all_with(const std::string& marker) {
  for (pid_t pid : processes_with(marker)) kill(pid, SIGKILL);
}

TEST(WindowsAttack, WhatACommandStartsOutlivesANormalEnd) {
  SKIP_UNLESS_WINDOWS_BUILD();
  const std::string marker = loopback(1);
  Folder dir;
  Program p(in_folder(dir));
  p.type(up_to_the_pause() + "start /b " + pings_until_ended(marker) + "\n\n");
  p.close_input();
  EXPECT_EQ(p.wait_exit(std::chrono::seconds(30)), 0);
  std::vector<pid_t> living;
  for (pid_t pid : pings_with(marker)) {
    if (!attack::ended(pid)) living.push_back(pid);
  }
  EXPECT_FALSE(living.empty()) << "the program started at the pause was ended with the run";
  end_all_with(marker);
}

TEST(WindowsAttack, AConsoleEventEndsTheCommandAndAllItStarted) {
  SKIP_UNLESS_WINDOWS_BUILD();
  const std::string started = loopback(2), waited = loopback(3);
  Folder dir;
  Program p(in_folder(dir));
  p.type(up_to_the_pause() + "start /b " + pings_until_ended(started) + " & " +
         pings_until_ended(waited) + "\n");
  ASSERT_TRUE(
      p.wait_for([&] { return !pings_with(started).empty() && !pings_with(waited).empty(); },
                 std::chrono::seconds(30)))
      << p.out() << p.err();
  interrupt(p);
  EXPECT_TRUE(wait_none_with(started))
      << "what the command started outlived the event:" << living_with(started);
  EXPECT_TRUE(wait_none_with(waited)) << "the command outlived the event:" << living_with(waited);
  end_all_with(started);
  end_all_with(waited);
}

// The event as the command is being started, the interpreter created and not
// yet running: it is ended all the same, not left behind suspended.
TEST(WindowsAttack, AConsoleEventAsTheCommandStartsEndsIt) {
  SKIP_UNLESS_WINDOWS_BUILD();
  const std::string marker = loopback(4);
  Folder dir;
  Program p(in_folder(dir));
  p.type(up_to_the_pause() + pings_until_ended(marker) + "\n");
  // The interpreter's command line holds the marker from its creation on.
  ASSERT_TRUE(p.wait_for([&] { return !processes_with(marker).empty(); }, std::chrono::seconds(30)))
      << p.out() << p.err();
  interrupt(p);
  EXPECT_TRUE(wait_none_with(marker)) << "the command outlived the event:" << living_with(marker);
  end_all_with(marker);
}

TEST(WindowsAttack, ACommandIsHandedTheInputNotConsumed) {
  SKIP_UNLESS_WINDOWS_BUILD();
  const faults::Script& s = force_from_files();
  const std::size_t pause = the_pause();
  Folder dir;
  Folder elsewhere;
  // "more" copies the rest of its input to the console; the run then meets
  // the end of its input at the pause and ends.
  attack::write_file(elsewhere / "input", up_to_the_pause() + "more\nline one\nline two\n");
  Options o = in_folder(dir);
  o.in = Stream::File;
  o.in_path = elsewhere / "input";
  Program p(o);
  EXPECT_EQ(p.wait_exit(std::chrono::seconds(30)), 0);
  const std::string prompt = faults::kPausePrompt;
  const std::string tail = p.out().substr(std::min(p.out().size(), s.output_through(pause).size()));
  EXPECT_EQ(p.out().substr(0, s.output_through(pause).size()), s.output_through(pause));
  EXPECT_NE(tail.find("line one"), std::string::npos) << tail;
  EXPECT_NE(tail.find("line two"), std::string::npos) << tail;
  EXPECT_EQ(tail.substr(tail.size() - std::min(tail.size(), prompt.size())), prompt);
  EXPECT_EQ(p.err(), "");
}

// Standard input a pipe holding the whole run: the line after a command at
// the pause is that command's input (set /p reads it), never run as a
// command of its own, which would leave the file RAN.
TEST(WindowsAttack, TheLineAfterACommandFromAPipeIsItsInput) {
  SKIP_UNLESS_WINDOWS_BUILD();
  const faults::Script& s = force_from_files();
  const std::string through_pause = s.output_through(the_pause());
  const std::string line = "echo ran>RAN";
  Folder dir;
  Program p(in_folder(dir));
  p.type(up_to_the_pause() + "set /p VIRAXIAL_GOT=& set VIRAXIAL_GOT\n" + line + "\n\n");
  p.close_input();
  EXPECT_EQ(p.wait_exit(std::chrono::seconds(30)), 0);
  EXPECT_EQ(p.out().substr(0, through_pause.size()), through_pause);
  const std::string tail = p.out().substr(std::min(p.out().size(), through_pause.size()));
  EXPECT_FALSE(fs::exists(dir / "RAN")) << "the command's input was run as a command";
  // set printed the whole line as the variable's value, nothing after it.
  const std::string got = "VIRAXIAL_GOT=" + line;
  const auto at = tail.find(got);
  const std::size_t end = at == std::string::npos ? tail.size() : at + got.size();
  EXPECT_TRUE(end < tail.size() && (tail[end] == '\r' || tail[end] == '\n')) << tail << p.err();
  EXPECT_EQ(p.err(), "");
}

// A named pipe as Angles.txt with a writer of "1 2": the apology, as for a
// file holding those bytes; its save goes to the pipe's reader.
TEST(WindowsAttack, ANamedPipeReadsAsAFileWithTheSameBytes) {
  SKIP_UNLESS_WINDOWS_BUILD();
  Folder dir;
  ASSERT_EQ(mkfifo((dir / e2e::kAngles).c_str(), 0644), 0);
  const std::string fifo = (dir / e2e::kAngles).string();
  // The writer: a writer from the start, waiting in its open for a reader.
  const pid_t writer = fork();
  if (writer == 0) {
    const int w = ::open(fifo.c_str(), O_WRONLY);
    if (w < 0 || ::write(w, "1 2\n", 4) != 4) _exit(1);
    _exit(0);
  }
  e2e::wait_until(attack::deadline_in(attack::kPatience),
                  [&] { return attack::process_state(writer) == 'S'; });
  Options o;
  o.dir = dir.path();
  Program p(o);
  p.type(e2e::typed({"S", "30", "0", "0"}));
  const std::string up_to_save = faults::opening() + x::angles_apology() + x::angle_prompts() +
                                 faults::kAnglesEcho + x::confirmation();
  EXPECT_TRUE(p.wait_output(up_to_save, std::chrono::seconds(30))) << p.out();
  // A program that never opened the pipe leaves the writer waiting in its
  // open: it is ended, and the test fails instead of waiting for ever.
  EXPECT_TRUE(attack::wait_ended_else_end(writer, std::chrono::seconds(30)))
      << "the program never read the pipe";
  int status = 0;
  waitpid(writer, &status, 0);
  // The reader of the save.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  p.type(e2e::typed({"S", "N", "1", "10 0 0", "S", ""}));
  p.close_input();
  std::string saved;
  ASSERT_TRUE(p.wait_for(
      [&] {
        char buf[256];
        const ssize_t n = ::read(reader, buf, sizeof buf);
        if (n > 0) saved.append(buf, static_cast<std::size_t>(n));
        return saved.find('\n') != std::string::npos;
      },
      std::chrono::seconds(30)));
  ::close(reader);
  EXPECT_EQ(p.wait_exit(std::chrono::seconds(30)), 0);
  EXPECT_EQ(p.out().substr(0, up_to_save.size()), up_to_save);
  EXPECT_EQ(saved, faults::kAnglesSaved);
}

TEST(WindowsAttack, AClosedStandardErrorLeadsIntoNoFile) {
  SKIP_UNLESS_WINDOWS_BUILD();
  Folder dir;
  const std::string short_tensor = "2\n100 0 0\n";
  attack::write_file(dir / e2e::kAngles, "30,0,0\r\n");
  attack::write_file(dir / e2e::kTensor, short_tensor);
  Options o;
  o.dir = dir.path();
  o.err = Stream::Closed;
  Program p(o);
  p.type(e2e::typed({"S", "S", "S"}));
  p.close_input();
  EXPECT_EQ(p.wait_exit(std::chrono::seconds(30)), 24);
  EXPECT_EQ(p.out(),
            faults::opening() + faults::kAnglesEcho + x::confirmation() + x::quantity_source());
  EXPECT_EQ(attack::slurp(dir / e2e::kTensor), short_tensor);
  EXPECT_EQ(attack::slurp(dir / e2e::kAngles), faults::kAnglesSaved);
}

// The saves of the Windows build beside a program that holds the file
// open (tools/windows/hold_file.exe, which VIRAXIAL_WINDOWS_HOLD_FILE names), and
// what they keep of it.
struct StrainRun {
  const faults::Script& script;
  std::map<std::string, std::string> after;
};

const StrainRun& strain_run() {
  static const auto all = faults::scripts();
  static const faults::Script& s = faults::script(all, "StrainFromFiles");
  static const StrainRun run{s, s.files_after(s.steps.size())};
  return run;
}

// Runs the run that reads both files and saves all three in `dir`, with the
// program `command` starts (the Windows build when empty); the program.
std::unique_ptr<Program> run_strain(const fs::path& dir, std::vector<std::string> command = {}) {
  for (const auto& [name, content] : strain_run().script.files) {
    if (!fs::exists(dir / name)) attack::write_file(dir / name, content);
  }
  Options o;
  o.dir = dir;
  o.command = std::move(command);
  auto p = std::make_unique<Program>(o);
  p->type(strain_run().script.input());
  p->close_input();
  p->wait_exit(std::chrono::seconds(60));
  return p;
}

// Another Windows program holding `name` open, sharing "rw" (reading and
// writing) or "r" (reading only), until it is released.
class Holder {
 public:
  Holder(const Folder& dir, const char* share, const char* name) {
    const char* exe = std::getenv("VIRAXIAL_WINDOWS_HOLD_FILE");
    if (exe == nullptr || *exe == '\0') return;
    Options o;
    o.dir = dir.path();
    o.command = attack::program_words();
    o.command.back() = exe;
    o.command.push_back(share);
    o.command.push_back(name);
    program_ = std::make_unique<Program>(o);
    held_ = program_->wait_output("held", std::chrono::seconds(60));
  }
  ~Holder() {
    if (program_) {
      program_->close_input();
      program_->wait_exit(std::chrono::seconds(30));
    }
  }
  bool held() const { return held_; }

 private:
  std::unique_ptr<Program> program_;
  bool held_ = false;
};

TEST(WindowsSaves, AFileAnotherProgramHoldsSharingWritesGetsTheNewLines) {
  SKIP_UNLESS_WINDOWS_BUILD();
  Folder dir;
  attack::write_file(dir / e2e::kAnswer, "an earlier report\r\n");
  Holder viewer(dir, "rw", e2e::kAnswer);
  if (!viewer.held()) GTEST_SKIP() << "needs hold_file.exe (VIRAXIAL_WINDOWS_HOLD_FILE)";
  const auto p = run_strain(dir.path());
  EXPECT_EQ(p->status(), 0) << p->err();
  EXPECT_EQ(p->err(), "");
  for (const char* name : {e2e::kAngles, e2e::kTensor, e2e::kAnswer}) {
    EXPECT_EQ(attack::slurp(dir / name), strain_run().after.at(name)) << name;
  }
}

TEST(WindowsSaves, AFileAnotherProgramLocksIsReport47) {
  SKIP_UNLESS_WINDOWS_BUILD();
  Folder dir;
  attack::write_file(dir / e2e::kAnswer, "an earlier report\r\n");
  Holder editor(dir, "r", e2e::kAnswer);
  if (!editor.held()) GTEST_SKIP() << "needs hold_file.exe (VIRAXIAL_WINDOWS_HOLD_FILE)";
  const auto p = run_strain(dir.path());
  EXPECT_EQ(p->status(), 47);
  EXPECT_EQ(e2e::first_line(p->err()),
            attack::failure(47, "write to READONLY file, unit 11, file answer.txt"));
  EXPECT_EQ(attack::slurp(dir / e2e::kAnswer), "an earlier report\r\n");
}

// Wine keeps a file's DOS attributes in the extended attribute
// user.DOSATTRIB ("0x2" for hidden).
bool hidden(const fs::path& file) {
  char value[64] = {};
  const ssize_t n = getxattr(file.c_str(), "user.DOSATTRIB", value, sizeof value - 1);
  return n > 0 && (std::strtoul(value, nullptr, 16) & 0x2u) != 0;
}

TEST(WindowsSaves, AHiddenFileStaysHidden) {
  SKIP_UNLESS_WINDOWS_BUILD();
  Folder dir;
  attack::write_file(dir / e2e::kAngles, strain_run().script.files[0].second);
  Options o;
  o.dir = dir.path();
  o.command = attack::program_words();
  o.command.back() = "cmd";
  for (const char* word : {"/c", "attrib", "+h", "Angles.txt"}) o.command.push_back(word);
  {
    Program attrib(o);
    attrib.close_input();
    attrib.wait_exit(std::chrono::seconds(60));
  }
  if (!hidden(dir / e2e::kAngles)) GTEST_SKIP() << "Wine keeps no DOS attributes in this folder";
  const auto p = run_strain(dir.path());
  EXPECT_EQ(p->status(), 0) << p->err();
  EXPECT_EQ(attack::slurp(dir / e2e::kAngles), strain_run().after.at(e2e::kAngles));
  EXPECT_TRUE(hidden(dir / e2e::kAngles));
}

// A student's folder named in any script: the whole run saves all three files
// with the bytes the native build saves, whatever the system's code page
// makes of the folder's name.
TEST(WindowsSaves, InAFolderOfAnyNameAWholeRunSavesAllThree) {
  SKIP_UNLESS_WINDOWS_BUILD();
  for (const char* name : {"Omega-\u03A9", "nihon-\u65E5\u672C", "\u0141\u00F3d\u017A"}) {
    SCOPED_TRACE(name);
    Folder windows, native;
    ASSERT_TRUE(fs::create_directory(windows / name));
    ASSERT_TRUE(fs::create_directory(native / name));
    const auto w = run_strain(windows / name);
    const auto n = run_strain(native / name, {VIRAXIAL_EXE});
    EXPECT_EQ(w->status(), 0) << w->err();
    EXPECT_EQ(w->err(), "");
    EXPECT_EQ(n->status(), 0) << n->err();
    EXPECT_EQ(w->out(), n->out());
    for (const char* file : {e2e::kAngles, e2e::kTensor, e2e::kAnswer}) {
      EXPECT_EQ(attack::slurp(windows / name / file), attack::slurp(native / name / file)) << file;
      EXPECT_EQ(attack::slurp(windows / name / file), strain_run().after.at(file)) << file;
    }
    // Nothing left beside them.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(windows / name)) {
      left.push_back(entry.path().filename().string());
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{e2e::kAngles, e2e::kTensor, e2e::kAnswer}));
  }
}

// A read-only answer.txt (chmod 444, the read-only attribute on Windows) is
// report 47 for every user, root under Wine included, and keeps the earlier
// report; the files saved before it are there.
TEST(WindowsSaves, AReadOnlyAnswerTxtIsReport47) {
  SKIP_UNLESS_WINDOWS_BUILD();
  Folder dir;
  attack::write_file(dir / e2e::kAnswer, "an earlier report\r\n");
  ASSERT_EQ(chmod((dir / e2e::kAnswer).c_str(), 0444), 0);
  const auto p = run_strain(dir.path());
  EXPECT_EQ(p->status(), 47);
  EXPECT_EQ(e2e::first_line(p->err()),
            attack::failure(47, "write to READONLY file, unit 11, file answer.txt"));
  EXPECT_EQ(attack::slurp(dir / e2e::kAnswer), "an earlier report\r\n");
  for (const char* file : {e2e::kAngles, e2e::kTensor}) {
    EXPECT_EQ(attack::slurp(dir / file), strain_run().after.at(file)) << file;
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{e2e::kAngles, e2e::kTensor, e2e::kAnswer}));
}

}  // namespace
