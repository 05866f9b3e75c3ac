/*
 * Runs a throwaway PostgreSQL cluster and server processes for tests. The cluster is built on the
 * first call to shared(), which runs initdb and starts the server; new_database() then hands out
 * connection URIs that go through a Unix socket in the cluster's own folder. A HallProcess forks
 * the program, reads the address it prints, and kills it on destruction if it has not been ended
 * before.
 */
#include "support.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <pwd.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <thread>

namespace zampo::hall::test {

namespace fs = std::filesystem;

namespace {

fs::path made_temp_dir() {
  std::string pattern = "/tmp/zhall-XXXXXX";  // short: a Unix socket's path has about 100 bytes
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
  return pattern;
}

void run(const std::string& command) {
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

}  // namespace

TempDir::TempDir() : path(made_temp_dir()) {}
TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path, ec);
}

PrivatePostgres* PrivatePostgres::shared() {
  // The outcome is kept for the whole process, nullptr included; if the constructor throws, the
  // next call tries again.
  static std::unique_ptr<PrivatePostgres> cluster = []() -> std::unique_ptr<PrivatePostgres> {
    std::vector<fs::path> candidates;
    if (const char* bin = std::getenv("ZAMPO_PG_BIN")) candidates.emplace_back(bin);
    candidates.emplace_back("/usr/lib/postgresql/15/bin");
    std::error_code ec;
    // With ec, a missing folder gives an empty loop instead of an exception.
    for (const auto& e : fs::directory_iterator("/usr/lib/postgresql", ec)) candidates.push_back(e.path() / "bin");
    for (const fs::path& bin : candidates)
      if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl"))
        return std::unique_ptr<PrivatePostgres>(new PrivatePostgres(bin));
    return nullptr;
  }();
  return cluster.get();
}

// PostgreSQL refuses to run as root: as root, the cluster belongs to the postgres user.
std::string PrivatePostgres::as_owner(const std::string& command) const {
  if (getuid() != 0) return command;
  return "runuser -u postgres -- " + command;
}

PrivatePostgres::PrivatePostgres(fs::path bin) : bin_(std::move(bin)), dir_(made_temp_dir()) {
  if (getuid() == 0) {
    const passwd* pw = getpwnam("postgres");
    // initdb runs as postgres here and must be able to create data inside this folder.
    if (!pw || chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0)
      throw std::runtime_error("no postgres user to own the test cluster");
  }
  run(as_owner((bin_ / "initdb").string() + " -D " + (dir_ / "data").string() +
               " -U postgres --auth=trust -E UTF8 --no-sync >" + (dir_ / "initdb.log").string() + " 2>&1"));
  start();
}

PrivatePostgres::~PrivatePostgres() {
  if (running_) stop();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void PrivatePostgres::start() {
  // With listen_addresses empty there is no TCP port to clash over: 5432 only names the socket
  // file in dir_. The -w makes pg_ctl wait until the server is ready, 60 seconds at most.
  run(as_owner((bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() + " -l " +
               (dir_ / "server.log").string() + " -w -t 60 -o \"-k " + dir_.string() +
               " -c listen_addresses= -p 5432 -c fsync=off -c max_connections=200\" start >/dev/null"));
  running_ = true;
}

void PrivatePostgres::stop() {
  run(as_owner((bin_ / "pg_ctl").string() + " -D " + (dir_ / "data").string() + " -w -t 60 -m fast stop >/dev/null"));
  running_ = false;
}

std::string PrivatePostgres::new_database() {
  const std::string name = "hall" + std::to_string(++databases_);
  const std::string base = "postgresql://postgres@/";
  // A host that starts with a slash is taken by libpq as the socket's folder.
  const std::string where = "?host=" + dir_.string() + "&port=5432";
  PGconn* c = PQconnectdb((base + "postgres" + where).c_str());
  if (PQstatus(c) != CONNECTION_OK) {
    // Copied first, because PQfinish frees the message.
    const std::string what = PQerrorMessage(c);
    PQfinish(c);
    throw std::runtime_error("cannot reach the test cluster: " + what);
  }
  PGresult* r = PQexec(c, ("CREATE DATABASE " + name).c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  PQclear(r);
  PQfinish(c);
  if (!ok) throw std::runtime_error("cannot create a database");
  return base + name + where;
}

HallProcess::HallProcess(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) throw std::runtime_error("no pipe");
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    static std::string program = ZAMPO_HALL_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copy = args;
    copy.insert(copy.begin(), {"--listen", "127.0.0.1:0"});
    // The pointers are taken after the insert, which may move the strings.
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    // Skips the exit handlers inherited from the parent, which would otherwise destroy the shared
    // cluster from the child.
    _exit(127);
  }
  // Without this the read below would never see end of file if the child died before printing a
  // line.
  close(out[1]);
  // The first line says where it listens.
  std::string line;
  char c;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  const std::string from = "http://";
  const std::size_t at = line.find(from);
  if (at == std::string::npos) {
    // The destructor does not run when a constructor throws, so the child is reaped here.
    end(SIGKILL);
    throw std::runtime_error("zampo-hall did not start: " + line);
  }
  address_ = line.substr(at + from.size());
  if (!address_.empty() && address_.back() == '/') address_.pop_back();
}

HallProcess::~HallProcess() {
  if (pid_ > 0) end(SIGKILL);
}

void HallProcess::end(int signal) {
  // Guards kill as well: a pid of -1 would signal every process the user may signal.
  if (pid_ <= 0) return;
  kill(pid_, signal);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

}  // namespace zampo::hall::test
