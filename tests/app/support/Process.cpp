#include "app/support/Process.h"

#include "app/Options.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

// POSIX leaves this declaration to the program.
extern char** environ;

namespace testsupport {

namespace {

// The parent's environment with `extra` ("NAME=value") replacing any inherited entry of that name:
// getenv finds the first match, so an inherited DISPLAY would otherwise win.
std::vector<std::string> Environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    bool replaced = false;
    for (const auto& x : extra) {
      // The name keeps its "=", so "DISPLAY=" does not match "DISPLAY2=:1". Each extra entry must
      // contain one, because an empty name would match the whole environment.
      const std::string name = x.substr(0, x.find('=') + 1);
      if (std::strncmp(*e, name.c_str(), name.size()) == 0) replaced = true;
    }
    if (!replaced) env.emplace_back(*e);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// The pointers lead into the strings themselves, so the vector must stay alive and unchanged until
// the spawn is done. The null at the end is what the spawn call stops at.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (auto& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv, int timeoutSeconds) {
  Child child(argv, extraEnv);
  RunResult result;
  result.status = child.Wait(timeoutSeconds);
  result.output = child.AllOutput();
  return result;
}

TempDir::TempDir() {
  // mkdtemp writes the chosen name over the X characters, so this has to be a writable array. On
  // failure _path stays empty and the destructor does nothing.
  char tmpl[] = "/tmp/tilestack-test-XXXXXX";
  if (mkdtemp(tmpl)) _path = tmpl;
}

TempDir::~TempDir() {
  if (_path.empty()) return;
  std::error_code ec;
  // A test may have taken write permission away from the directory, which would stop the removal.
  // The error_code forms report failure without throwing from a destructor.
  std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(_path, ec);
}

namespace {
// The pid an X server writes into its lock file; 0 while unreadable.
pid_t LockOwner(const std::string& lock) {
  std::ifstream in(lock);
  long owner = 0;
  if (!(in >> owner)) return 0;
  return static_cast<pid_t>(owner);
}
}  // namespace

Xvfb::Xvfb() {
  // Claim a display number the way X servers do: the first free lock file wins.
  for (int n = 90 + static_cast<int>(getpid() % 50); n < 400; ++n) {
    // The search starts at a number taken from the pid, so tests running side by side tend to try
    // different ones: pid 1234 starts at 90 + 34 = 124.
    const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
    const std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
    if (std::filesystem::exists(lock) || std::filesystem::exists(sock)) continue;
    const std::string displayArg = ":" + std::to_string(n);
    std::vector<std::string> argv = {"Xvfb", displayArg, "-screen", "0", "1280x1400x24", "-nolisten", "tcp"};
    std::vector<char*> args = Pointers(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, "Xvfb", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return;
    bool reaped = false;
    // Waits about five seconds, 500 rounds of 10 ms, before giving up on this number and trying
    // the next.
    for (int i = 0; i < 500; ++i) {
      // The socket alone does not say whose it is: when two tests race for one number, the loser
      // sees the winner's socket before its own server gives up. The lock file names the owner.
      if (std::filesystem::exists(sock) && LockOwner(lock) > 0) {
        if (LockOwner(lock) != pid) break;
        _pid = pid;
        _display = n;
        return;
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {  // lost the race for this number
        reaped = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (_pid < 0 && !reaped) {  // a reaped pid may already belong to someone else
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
}

Xvfb::~Xvfb() {
  if (_pid > 0) {
    // SIGTERM lets the server remove its lock and socket files, which would otherwise make the
    // number look taken.
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
  }
}

std::vector<std::string> GameArgv(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0] != TILESTACK_BINARY) return argv;
  std::vector<std::string> out = argv;
  // A tool takes only its own flags, the terms notice not among them.
  const std::vector<std::string> words(argv.begin() + 1, argv.end());
  if (out.size() > 1 && out[1] == kNewPlayer) {
    out.erase(out.begin() + 1);
  } else if (tilestack::ToolWordAt(words) == words.size()) {
    out.insert(out.begin() + 1, "--terms-accepted");
  }
  return out;
}

double Child::PeakResidentMB() const {
  if (_pid <= 0) return 0;
  std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  }
  return 0;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv) {
  int fds[2];
  if (pipe(fds) != 0) return;
  std::vector<std::string> envStrings = Environment(extraEnv);
  std::vector<std::string> argvCopy = GameArgv(argv);
  std::vector<char*> envp = Pointers(envStrings), args = Pointers(argvCopy);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0) _pid = pid;
  posix_spawn_file_actions_destroy(&actions);
  // The parent must close its write end, or reading would not reach the end of the pipe once the
  // program has exited.
  close(fds[1]);
  _fd = fds[0];
}

Child::~Child() {
  if (_pid > 0) {
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
  }
  if (_fd >= 0) close(_fd);
}

// Serves buffered lines before it polls, so a timeout of 0 still returns what has arrived. From
// "ab\ncd" it gives "ab" and keeps "cd" until a newline comes; an unfinished last line is found
// only in the full text.
bool Child::ReadLine(std::string& line, int timeoutSeconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  for (;;) {
    const size_t nl = _buffer.find('\n');
    if (nl != std::string::npos) {
      line = _buffer.substr(0, nl);
      _buffer.erase(0, nl + 1);
      return true;
    }
    if (_fd < 0) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    pollfd p{_fd, POLLIN, 0};
    // A negative timeout would make poll wait without limit, so a passed deadline becomes 0.
    if (poll(&p, 1, static_cast<int>(std::max<long long>(0, left.count()))) <= 0) return false;
    char buf[4096];
    const ssize_t n = read(_fd, buf, sizeof buf);
    if (n <= 0) return false;
    _buffer.append(buf, static_cast<size_t>(n));
    _all.append(buf, static_cast<size_t>(n));
  }
}

void Child::Signal(int sig) {
  if (_pid > 0) kill(_pid, sig);
}

// Gives the exit code, or -1 for a program that did not start, ran out of time or died from a
// signal. Output is read during the wait because a program facing a full pipe would block and not
// exit.
int Child::Wait(int timeoutSeconds) {
  if (_pid <= 0) return -1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  std::string ignored;
  for (;;) {
    if (waitpid(_pid, &status, WNOHANG) == _pid) break;
    if (std::chrono::steady_clock::now() > deadline) {
      kill(_pid, SIGKILL);
      waitpid(_pid, &status, 0);
      _pid = -1;
      return -1;
    }
    ReadLine(ignored, 0);  // keep the pipe drained
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  _pid = -1;
  // Collect what is left in the pipe.
  while (ReadLine(ignored, 0)) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
