// The console's character set: the accented letter of "MÁS" (the byte C1)
// reaches a UTF-8 terminal as C3 81, any other terminal and every redirected
// output as the byte itself.
#include "posix_charset.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

TEST(Charset, TheLocaleNamesTheUtf8Codeset) {
  struct Case {
    const char* locale;
    bool utf8;
  };
  const Case cases[] = {
      {"C.UTF-8", true},       {"es_ES.UTF-8", true},
      {"es_ES.utf8", true},    {"es_ES.utf8@euro", true},
      {"en_US.Utf-8", true},   {"C", false},
      {"POSIX", false},        {"es_ES.ISO-8859-1", false},
      {"es_ES", false},        {"", false},
      {"es_ES.UTF-16", false}, {"UTF-8", false},
      {"es_ES.UTF-8x", false}, {"es_ES.UTF-7", false},
      {"es_ES.utf7", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::utf8_codeset(c.locale), c.utf8) << c.locale;
  EXPECT_FALSE(platform::utf8_codeset(nullptr));
}

TEST(Charset, TheFirstSetLocaleVariableDecides) {
  const char* saved[3] = {};
  const char* names[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
  std::string keep[3];
  for (int i = 0; i < 3; ++i) {
    if (const char* v = getenv(names[i])) {
      keep[i] = v;
      saved[i] = keep[i].c_str();
    }
  }
  setenv("LC_ALL", "", 1);  // set but empty: it does not count
  setenv("LC_CTYPE", "C.UTF-8", 1);
  setenv("LANG", "C", 1);
  EXPECT_STREQ(platform::ctype_locale(), "C.UTF-8");
  setenv("LC_ALL", "C", 1);
  EXPECT_STREQ(platform::ctype_locale(), "C");
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  EXPECT_STREQ(platform::ctype_locale(), "C");
  unsetenv("LANG");
  EXPECT_EQ(platform::ctype_locale(), nullptr);
  for (int i = 0; i < 3; ++i) {
    if (saved[i] != nullptr) setenv(names[i], saved[i], 1);
  }
}

TEST(Charset, Latin1BytesInTheirUtf8Form) {
  char out[16];
  std::size_t n = platform::latin1_to_utf8("M\xC1S", 3, out);
  EXPECT_EQ(std::string(out, n), "M\xC3\x81S");
  n = platform::latin1_to_utf8("\x7F\x80\xFF", 3, out);
  EXPECT_EQ(std::string(out, n), "\x7F\xC2\x80\xC3\xBF");
  EXPECT_EQ(platform::latin1_to_utf8("", 0, out), 0u);
}

// A strain tensor typed at the keyboard: its echo carries the note with "MÁS".
const char kStrainRun[] = "N\n30\n0\n0\nS\nN\n3\n1 2 3\n0 0 0\nS\n\n";
const char kNoteUtf8[] = "SE MUESTRAN M\xC3\x81S ABAJO)";
const char kNoteLatin1[] = "SE MUESTRAN M\xC1S ABAJO)";

struct PtyRun {
  int status = -1;
  std::string screen;  // what the terminal received
  std::string file;    // standard output, when it went to a file
};

// Runs the program with standard input on a pseudo-terminal and standard
// output on it too (or in a file), under the given LANG.
PtyRun run_on_pty(const char* lang, bool output_to_file) {
  namespace fs = std::filesystem;
  PtyRun r;
  std::string dir = (fs::temp_directory_path() / "viraxial-charset-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr) return r;
  const std::string out_path = dir + "/stdout";
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    unsetenv("LC_ALL");
    unsetenv("LC_CTYPE");
    setenv("LANG", lang, 1);
    if (output_to_file) {
      int fd = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      if (fd < 0 || dup2(fd, 1) < 0) _exit(126);
    }
    execl(VIRAXIAL_EXE, VIRAXIAL_EXE, static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid < 0) return r;
  // The lines wait in the terminal's input queue until the program reads them.
  if (write(master, kStrainRun, sizeof kStrainRun - 1) < 0) return r;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  char buffer[4096];
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 100) > 0) {
      ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;  // the program closed the terminal: it has ended
      r.screen.append(buffer, static_cast<std::size_t>(got));
    } else if (waitpid(pid, &r.status, WNOHANG) == pid) {
      pid = -1;
      break;
    }
  }
  if (pid > 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &r.status, 0);
  }
  close(master);
  std::ifstream in(out_path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  r.file = s.str();
  std::error_code ec;
  fs::remove_all(dir, ec);
  return r;
}

TEST(Charset, OnAPseudoTerminal) {
  {
    SCOPED_TRACE("LANG=C.UTF-8, at the terminal: C3 81");
    const PtyRun r = run_on_pty("C.UTF-8", false);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
    EXPECT_NE(r.screen.find(kNoteUtf8), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find(kNoteLatin1), std::string::npos);
  }
  {
    SCOPED_TRACE("LANG=C, at the terminal: C1");
    const PtyRun r = run_on_pty("C", false);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
    EXPECT_NE(r.screen.find(kNoteLatin1), std::string::npos) << r.screen;
    EXPECT_EQ(r.screen.find(kNoteUtf8), std::string::npos);
  }
  {
    SCOPED_TRACE("LANG=C.UTF-8, standard output redirected to a file: C1");
    const PtyRun r = run_on_pty("C.UTF-8", true);
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
    EXPECT_NE(r.file.find(kNoteLatin1), std::string::npos) << r.file;
    EXPECT_EQ(r.file.find(kNoteUtf8), std::string::npos);
  }
}

}  // namespace
