#pragma once
// What the hall's tests run against: a private PostgreSQL cluster of their
// own (one per test binary, started on first use, stopped at exit), servers
// started as processes, and temporary folders.

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace zampo::hall::test {

// A folder removed with everything in it when the object goes.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

class PrivatePostgres {
 public:
  // The cluster of this test binary; nullptr when PostgreSQL is not installed.
  static PrivatePostgres* shared();
  ~PrivatePostgres();
  // A new, empty database, by its connection URI.
  std::string new_database();
  void stop();
  void start();

 private:
  PrivatePostgres(std::filesystem::path bin);
  std::string as_owner(const std::string& command) const;
  std::filesystem::path bin_;
  std::filesystem::path dir_;
  int databases_ = 0;
  bool running_ = false;
};

// zampo-hall run as a process, listening on a free port.
class HallProcess {
 public:
  explicit HallProcess(const std::vector<std::string>& args);
  ~HallProcess();
  HallProcess(const HallProcess&) = delete;
  HallProcess& operator=(const HallProcess&) = delete;
  const std::string& address() const { return address_; }
  // Sends the signal and waits for the process to end.
  void end(int signal);

 private:
  pid_t pid_ = -1;
  std::string address_;
};

}  // namespace zampo::hall::test
