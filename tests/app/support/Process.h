#pragma once
// Runs the built program (or any command) for black-box tests, and a private Xvfb for window tests.
#include <string>
#include <vector>

namespace testsupport {

struct RunResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string output;  // stdout and stderr together
};

// The game started by RunProgram or Child begins as a player who accepted the terms notice earlier
// (--terms-accepted is added after the program), so tests reach the board. A test of the notice
// itself puts kNewPlayer right after the program; it is taken out again and nothing is added.
inline const std::string kNewPlayer = "<new player>";
std::vector<std::string> GameArgv(const std::vector<std::string>& argv);

// Runs argv[0] with args; extraEnv entries are "NAME=value". Times out after timeoutSeconds.
RunResult RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
              int timeoutSeconds = 60);

// A temporary directory removed with its contents at destruction.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return _path; }

 private:
  std::string _path;
};

// Starts Xvfb on a free display number and stops it on destruction.
class Xvfb {
 public:
  Xvfb();
  ~Xvfb();
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;
  bool ok() const { return _pid > 0; }
  std::string display() const { return ":" + std::to_string(_display); }

 private:
  int _pid = -1;
  int _display = -1;
};

}  // namespace testsupport

namespace testsupport {

// A program running in the background with its output readable line by line.
class Child {
 public:
  Child(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  bool started() const { return _pid > 0; }
  // The most memory the program has held resident so far, in MB (0 when it is not running).
  double PeakResidentMB() const;
  // Next output line, or false after timeoutSeconds or at end of output.
  bool ReadLine(std::string& line, int timeoutSeconds);
  void Signal(int sig);
  // Exit status, or -1 (killed after the timeout).
  int Wait(int timeoutSeconds);
  const std::string& AllOutput() const { return _all; }

 private:
  int _pid = -1;
  int _fd = -1;
  std::string _buffer, _all;
};

}  // namespace testsupport
