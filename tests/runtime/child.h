// Runs a piece of the text layer in a child process, so that a test can watch
// a failure report end a process, optionally as the unprivileged user
// "nobody" (as root, file modes do not stop writes).
#pragma once

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace child {

struct Result {
  int status = -1;  // exit status, or 128 + signal number
  std::string err;  // what the child wrote to standard error
};

// True when the child can drop to an unprivileged user, or already is one.
inline bool can_be_unprivileged() {
  return geteuid() != 0 || getpwnam("nobody") != nullptr;
}

// Runs body() in a child with `dir` as working directory; the child ends
// with status 0 when body returns.
inline Result run(const std::filesystem::path& dir, const std::function<void()>& body,
                  bool unprivileged = false) {
  int err_pipe[2];
  if (pipe(err_pipe) != 0) return {};
  pid_t pid = fork();
  if (pid == 0) {
    dup2(err_pipe[1], 2);
    close(err_pipe[0]);
    close(err_pipe[1]);
    if (chdir(dir.c_str()) != 0) _exit(125);
    if (unprivileged && geteuid() == 0) {
      passwd* pw = getpwnam("nobody");
      if (pw == nullptr || setgid(pw->pw_gid) != 0 || setuid(pw->pw_uid) != 0) _exit(126);
    }
    body();
    _exit(0);
  }
  close(err_pipe[1]);
  Result r;
  char buf[4096];
  ssize_t n;
  while ((n = read(err_pipe[0], buf, sizeof buf)) > 0) r.err.append(buf, static_cast<size_t>(n));
  close(err_pipe[0]);
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  r.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
  return r;
}

// A fresh temporary directory, removed at the end of the test.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "viraxial-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) != nullptr) path_ = tmpl;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace child
