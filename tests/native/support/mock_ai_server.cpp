/*
 * Runs a Python HTTP server as a child process and lets a test steer it through two files. The
 * routes file tells the server what to answer and can be replaced while it runs, and the log file
 * brings back the requests, one JSON value per line. The constructor returns only after the child
 * has printed its port, so url() is usable at once. For HTTPS, a TestCa must be made first, as it
 * supplies the certificate and key.
 */
#include "native/support/mock_ai_server.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

// POSIX leaves this declaration to the program. It is passed on so that the child inherits the
// environment.
extern char** environ;

namespace fs = std::filesystem;

namespace mq::testing {
namespace {

// The command goes through a shell, which is why callers put paths in single quotes.
void run_openssl(const std::string& args) {
  const std::string cmd = "openssl " + args + " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl failed: " + args);
}

void write_text(const fs::path& path, const std::string& text) {
  const fs::path temp = path.string() + ".tmp";
  {
    // The inner block closes the stream, and so flushes it, before the rename.
    std::ofstream out(temp, std::ios::binary);
    out << text;
  }
  fs::rename(temp, path);  // the server never reads half a table
}

}  // namespace

// Each step needs the files of the one before: the authority's key and certificate, then the
// server's key and request, then the extensions, and last the signature that joins them.
TestCa::TestCa(const fs::path& dir) {
  ca_file = dir / "ca.pem";
  const fs::path ca_key = dir / "ca-key.pem";
  cert_file = dir / "server.pem";
  key_file = dir / "server-key.pem";
  const fs::path csr = dir / "server.csr", ext = dir / "server.ext";
  run_openssl(
      "req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 -subj /CN=mossquill-test-ca "
      "-addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign -keyout '" +
      ca_key.string() + "' -out '" + ca_file.string() + "'");
  run_openssl("req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=api.one.test -keyout '" +
              key_file.string() + "' -out '" + csr.string() + "'");
  write_text(ext,
             "subjectAltName=DNS:api.one.test,DNS:api.two.test,DNS:localhost,IP:127.0.0.1\n"
             "basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n");
  run_openssl("x509 -req -in '" + csr.string() + "' -CA '" + ca_file.string() + "' -CAkey '" + ca_key.string() +
              "' -CAcreateserial -days 1 -extfile '" + ext.string() + "' -out '" + cert_file.string() + "'");
}

MockAiServer::MockAiServer(const fs::path& dir, nlohmann::json routes, const TestCa* tls) : tls_(tls != nullptr) {
  static int serial = 0;
  // Process id and counter keep the files of parallel test processes and of several servers in one
  // process apart, as in mock-4242-0 and mock-4242-1.
  const std::string stem = "mock-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
  routes_ = dir / (stem + "-routes.json");
  log_ = dir / (stem + "-log.jsonl");
  // Both files exist before the child starts: the routes complete, the log empty.
  set_routes(routes);
  { std::ofstream(log_).flush(); }
  const std::string script = std::string(MQ_SOURCE_DIR) + "/tests/native/support/mock_ai_server.py";
  std::vector<std::string> argv = {"/usr/bin/python3", script,       "--routes", routes_.string(), "--log",
                                   log_.string(),      "--lifetime", "300"};
  if (tls) {
    for (const std::string& a :
         {std::string("--cert"), tls->cert_file.string(), std::string("--key"), tls->key_file.string()})
      argv.push_back(a);
  }
  int out[2];
  if (::pipe(out) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output becomes the pipe, which carries the port back.
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<char*> cargv;
  // These pointers lead into the strings of argv, so argv must not change until the spawn is done.
  // The null pointer ends the list.
  for (auto& a : argv) cargv.push_back(a.data());
  cargv.push_back(nullptr);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  if (rc != 0) {
    ::close(out[0]);
    throw std::runtime_error("could not start the mock server");
  }
  pid_ = pid;
  FILE* from = ::fdopen(out[0], "r");
  char line[64] = {0};
  // Blocks until the first line arrives. The parent's write end is closed by now, so a child that
  // exits early gives end of file instead of a hang. "PORT 43127" sets port_ to 43127.
  if (!from || !std::fgets(line, sizeof line, from) || std::sscanf(line, "PORT %d", &port_) != 1) {
    if (from) std::fclose(from);
    throw std::runtime_error("the mock server did not start");
  }
  std::fclose(from);
}

MockAiServer::~MockAiServer() {
  // Waiting after the signal reaps the child and makes sure that it is gone before its files are
  // removed.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }
  // With an error code, a file that cannot be removed does not throw out of the destructor.
  std::error_code ec;
  fs::remove(routes_, ec);
  fs::remove(log_, ec);
}

std::string MockAiServer::url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

void MockAiServer::set_routes(const nlohmann::json& routes) { write_text(routes_, routes.dump()); }

std::vector<nlohmann::json> MockAiServer::requests() const {
  std::vector<nlohmann::json> out;
  std::ifstream in(log_);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions off, a line the server has only half written is skipped. Each call reads the
    // log from the start, so the next one picks it up whole.
    auto v = nlohmann::json::parse(line, nullptr, false);
    if (!v.is_discarded()) out.push_back(std::move(v));
  }
  return out;
}

bool MockAiServer::wait_for(const std::function<bool(const std::vector<nlohmann::json>&)>& ready,
                            std::chrono::milliseconds limit) const {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (ready(requests())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // One last look after the deadline catches a request that came during the final sleep, and means
  // that a limit of zero still checks once.
  return ready(requests());
}

}  // namespace mq::testing
