// The updater against a loopback HTTPS server whose certificate only this
// test trusts, with a signing key made here.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sodium.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "lib/update/minisign.h"
#include "lib/update/updater.h"
#include "lib/update/updater_plugin.h"
#include "lib/update/version_order.h"

namespace fs = std::filesystem;
using namespace mq::update;

namespace {

// sodium_base64_ENCODED_LEN counts the closing NUL, so the string is cut back afterwards: 3 bytes
// reserve 5 characters and end as 4.
std::string base64(const std::string& bytes) {
  std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(std::strlen(out.c_str()));
  return out;
}

// Makes minisign key and signature files in memory, so tests can sign any bytes without the
// minisign tool. The secret key lives only as long as the object.
struct SigningKey {
  unsigned char pk[crypto_sign_PUBLICKEYBYTES];
  unsigned char sk[crypto_sign_SECRETKEYBYTES];
  // The id is the same for every SigningKey, so two of them differ only in their key pair. A
  // signature by the wrong one therefore gets past a comparison of ids and has to fail on the
  // cryptography.
  std::string key_id = "\x11\x22\x33\x44\x55\x66\x77\x88";

  SigningKey() { crypto_sign_keypair(pk, sk); }

  std::string public_key_file() const {
    // The encoded record is 2 bytes of algorithm, 8 of key id and 32 of key: 42 bytes, or 56
    // base64 characters.
    std::string raw = "Ed" + key_id + std::string(reinterpret_cast<const char*>(pk), sizeof pk);
    return "untrusted comment: minisign public key\n" + base64(raw) + "\n";
  }

  // Signs as current minisign does: the BLAKE2b-512 digest ("ED").
  std::string signature_file(const std::string& data, const std::string& trusted = "timestamp:1 file:mossquill") const {
    unsigned char digest[crypto_generichash_BYTES_MAX];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(data.data()), data.size(), nullptr,
                       0);
    unsigned char sig[crypto_sign_BYTES];
    crypto_sign_detached(sig, nullptr, digest, sizeof digest, sk);
    // The second signature covers the 64 raw bytes of the first followed by the trusted comment,
    // without its "trusted comment: " prefix. That ties the comment to this one signature, so
    // neither can be swapped alone.
    std::string global_input(reinterpret_cast<const char*>(sig), sizeof sig);
    global_input += trusted;
    unsigned char global[crypto_sign_BYTES];
    crypto_sign_detached(global, nullptr, reinterpret_cast<const unsigned char*>(global_input.data()),
                         global_input.size(), sk);
    std::string raw = "ED" + key_id + std::string(reinterpret_cast<const char*>(sig), sizeof sig);
    return "untrusted comment: signature from minisign secret key\n" + base64(raw) + "\ntrusted comment: " + trusted +
           "\n" + base64(std::string(reinterpret_cast<const char*>(global), sizeof global)) + "\n";
  }
};

// Each line in extra_headers must end with \r\n, because serve() puts the blank line that ends the
// headers straight after it.
struct Route {
  int status = 200;
  std::string body;
  std::string extra_headers;
};

// A one-thread HTTPS server on 127.0.0.1 answering from a route table.
class LoopbackHttps {
 public:
  explicit LoopbackHttps(const fs::path& dir) {
    cert_ = (dir / "cert.pem").string();
    key_ = (dir / "key.pem").string();
    // The certificate is self-signed, so the same file serves as the authority that clients are
    // given through ca_file(). The IP entry in subjectAltName is needed because the URL names the
    // host by address.
    const std::string cmd =
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 1 "
        "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout '" +
        key_ + "' -out '" + cert_ + "' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate_file(ctx_, cert_.c_str(), SSL_FILETYPE_PEM);
    SSL_CTX_use_PrivateKey_file(ctx_, key_.c_str(), SSL_FILETYPE_PEM);
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    // No port was set, so bind let the system choose a free one, and getsockname reads it back for
    // url().
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    ::listen(fd_, 8);
    // Started in the constructor body, when all members exist, including lock_ and routes_, which
    // are declared after thread_. The socket already listens, so a client that connects before the
    // first accept waits in the queue.
    thread_ = std::thread([this] { serve(); });
  }
  ~LoopbackHttps() {
    // Shutting the socket down wakes a blocked accept, which then fails and ends serve(). The join
    // must come before SSL_CTX_free, since the thread makes its sessions from ctx_.
    stop_ = true;
    ::shutdown(fd_, SHUT_RDWR);
    ::close(fd_);
    thread_.join();
    SSL_CTX_free(ctx_);
  }
  std::string url(const std::string& path) const { return "https://127.0.0.1:" + std::to_string(port_) + path; }
  const std::string& ca_file() const { return cert_; }
  // May be called while the server runs; a later call for the same path replaces the earlier
  // route.
  void set(const std::string& path, Route route) {
    std::lock_guard g(lock_);
    routes_[path] = std::move(route);
  }

 private:
  // Handles one connection at a time and one request on each. A client that breaks off the
  // handshake, as one that does not trust the certificate does, is closed and the loop goes on to
  // the next.
  void serve() {
    while (!stop_) {
      int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      // With a single thread, a silent client would block all others and the destructor's join;
      // the time-out ends each read after five seconds.
      timeval tv{5, 0};
      ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, client);
      if (SSL_accept(ssl) == 1) {
        std::string request;
        char buf[4096];
        while (request.find("\r\n\r\n") == std::string::npos) {
          int n = SSL_read(ssl, buf, sizeof buf);
          if (n <= 0) break;
          request.append(buf, n);
        }
        // The path lies between the first two spaces: in "GET /a HTTP/1.1" they are at 3 and 6,
        // giving the 2 characters from position 4. A request without a space becomes "" and gets
        // the 404 unless that path has a route.
        const auto sp1 = request.find(' ');
        const auto sp2 = request.find(' ', sp1 + 1);
        std::string path = sp1 == std::string::npos ? "" : request.substr(sp1 + 1, sp2 - sp1 - 1);
        // The route is copied under the lock, so the slow network write happens without it and
        // set() is not held up.
        Route route{404, "missing", ""};
        {
          std::lock_guard g(lock_);
          if (auto it = routes_.find(path); it != routes_.end()) route = it->second;
        }
        std::string reply = "HTTP/1.1 " + std::to_string(route.status) +
                            " X\r\nContent-Length: " + std::to_string(route.body.size()) + "\r\nConnection: close\r\n" +
                            route.extra_headers + "\r\n" + route.body;
        SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      ::close(client);
    }
  }

  std::string cert_, key_;
  SSL_CTX* ctx_ = nullptr;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::mutex lock_;
  std::map<std::string, Route> routes_;
};

// Gives each test its own server, signing key and "installed" program. Tests call offer() to
// publish a release, then run the updater with settings_ against it.
class UpdaterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // sodium_init gives 1 when the library was already initialised, so only a negative result is a
    // failure.
    ASSERT_GE(sodium_init(), 0);
    // The process id and test name keep tests running in parallel out of each other's folders.
    dir_ = fs::temp_directory_path() / ("mq-updater-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    server_ = std::make_unique<LoopbackHttps>(dir_);
    settings_.endpoint = server_->url("/mossquill/latest.json");
    // The setting holds the whole public key file in base64, although its second line is base64
    // already; offer() wraps the signature file the same way.
    settings_.pubkey = base64(key_.public_key_file());
    // Manifest and download have separate fetch settings, and both must trust the test certificate
    // because both come from this server.
    settings_.manifest_fetch.extra_ca_file = server_->ca_file();
    settings_.download_fetch.extra_ca_file = server_->ca_file();
    installed_ = dir_ / "mossquill";
    std::ofstream(installed_) << "old program";
    fs::permissions(installed_, fs::perms(0755));
  }
  void TearDown() override {
    // Stops the server thread before its folder is removed.
    server_.reset();
    fs::remove_all(dir_);
  }

  // Publishes the manifest and the program it points to. The signature is passed in rather than
  // computed, so a test can pair a program with one that does not match.
  void offer(const std::string& version, const std::string& program, const std::string& signature) {
    const std::string manifest =
        std::string(R"({"version":")") + version +
        R"(","notes":"Fixes.","pub_date":"2026-12-01T00:00:00Z","platforms":{"linux-x86_64":{"url":")" +
        server_->url("/download/mossquill") + R"(","signature":")" + base64(signature) + R"("}}})";
    server_->set("/mossquill/latest.json", {200, manifest, ""});
    server_->set("/download/mossquill", {200, program, ""});
  }

  std::string installed_text() const {
    std::ifstream in(installed_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
  SigningKey key_;
  std::unique_ptr<LoopbackHttps> server_;
  UpdaterSettings settings_;
  fs::path installed_;
};

// The table covers an accepted "v" prefix, a pre-release ranking below its release, numeric rather
// than textual order (beta.10 after beta.9, 0.10 after 0.9) and build metadata being ignored.
// Malformed versions, such as two parts or a leading zero, count as not newer even when their
// numbers look higher.
TEST(ReleaseVersionOrder, ComparesAsReleasesDo) {
  struct Case {
    const char* offered;
    const char* running;
    bool newer;
  } cases[] = {
      {"0.2.1", "0.2.0", true},
      {"v0.3.0", "0.2.9", true},
      {"0.2.0", "0.2.0", false},
      {"0.1.9", "0.2.0", false},
      {"0.2.0-beta.1", "0.2.0", false},
      {"0.2.0", "0.2.0-beta.1", true},
      {"0.2.0-beta.10", "0.2.0-beta.9", true},
      {"1.0.0+build5", "1.0.0", false},
      {"0.10.0", "0.9.0", true},
      {"junk", "0.2.0", false},
      {"0.2", "0.1.0", false},
      {"01.2.3", "0.1.0", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(is_newer_release(c.offered, c.running), c.newer) << c.offered << " vs " << c.running;
}

TEST_F(UpdaterTest, NewerSignedReleaseIsOfferedDownloadedAndInstalled) {
  const std::string program = "#!new program bytes\x01\x02";
  offer("0.2.1", program, key_.signature_file(program));
  auto update = check_for_update(settings_, "0.2.0");
  ASSERT_TRUE(update);
  EXPECT_EQ(update->version, "0.2.1");
  EXPECT_EQ(update->notes, "Fixes.");
  auto bytes = download_update(settings_, *update);
  install_update(settings_, *update, bytes, installed_.string());
  EXPECT_EQ(installed_text(), program);
  // The replacement must stay executable, so the mode set in SetUp has to survive the install.
  EXPECT_EQ(fs::status(installed_).permissions() & fs::perms::all, fs::perms(0755));
}

TEST_F(UpdaterTest, OneFlippedByteIsRefusedAndTheProgramIsUnchanged) {
  std::string program = "the real program";
  const std::string signature = key_.signature_file(program);
  // Changed after signing: the space at index 3 (0x20) becomes '!' (0x21), so the size stays the
  // same and only the signature can tell.
  program[3] ^= 0x01;
  offer("0.2.1", program, signature);
  auto update = check_for_update(settings_, "0.2.0");
  ASSERT_TRUE(update);
  EXPECT_THROW(download_update(settings_, *update), std::runtime_error);
  // Hands the altered bytes straight to install_update, which shows that it verifies them itself
  // and does not rely on download_update having done so.
  std::vector<std::uint8_t> bytes(program.begin(), program.end());
  EXPECT_THROW(install_update(settings_, *update, bytes, installed_.string()), std::runtime_error);
  EXPECT_EQ(installed_text(), "old program");
}

// An equal version is refused as well as an older one, although both carry a valid signature.
TEST_F(UpdaterTest, SameOrOlderVersionIsNotOffered) {
  const std::string program = "p";
  offer("0.2.0", program, key_.signature_file(program));
  EXPECT_FALSE(check_for_update(settings_, "0.2.0"));
  offer("0.1.5", program, key_.signature_file(program));
  EXPECT_FALSE(check_for_update(settings_, "0.2.0"));
}

TEST_F(UpdaterTest, RefusalsCarryTheirSentence) {
  SigningKey other;
  const std::string program = "signed by someone else";
  offer("0.2.1", program, other.signature_file(program));
  auto update = check_for_update(settings_, "0.2.0");
  ASSERT_TRUE(update);
  // A different key with the same key id still fails the signature check.
  EXPECT_THROW(download_update(settings_, *update), std::runtime_error);

  // /elsewhere has no route, so following the redirect would end in a 404; the exact text with 302
  // shows that the first answer was final.
  server_->set("/mossquill/latest.json", {302, "", "Location: " + server_->url("/elsewhere") + "\r\n"});
  try {
    check_for_update(settings_, "0.2.0");
    FAIL() << "a redirect was followed";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "The update server answered with status 302.");
  }

  UpdaterSettings unconfigured;
  try {
    check_for_update(unconfigured, "0.2.0");
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), kUpdatesNotConfigured);
  }

  UpdaterSettings plain = settings_;
  plain.endpoint = "http://127.0.0.1:1/mossquill/latest.json";
  EXPECT_THROW(check_for_update(plain, "0.2.0"), std::runtime_error);

  // Without the test authority the loopback certificate is not trusted.
  UpdaterSettings untrusted = settings_;
  // Only the manifest fetch loses the certificate, which is enough because the check needs no
  // download.
  untrusted.manifest_fetch.extra_ca_file.clear();
  EXPECT_THROW(check_for_update(untrusted, "0.2.0"), std::runtime_error);
}

TEST_F(UpdaterTest, OversizedManifestIsRefused) {
  // The body of 1000 bytes is far over the cap of 64.
  settings_.manifest_fetch.max_bytes = 64;
  server_->set("/mossquill/latest.json", {200, std::string(1000, ' '), ""});
  EXPECT_THROW(check_for_update(settings_, "0.2.0"), std::runtime_error);
}

// Walks one update through the plugin calls, which share it by the rid from the check. Installing
// needs a download first, and closing drops the update: a second close gives false and a later
// download throws.
TEST_F(UpdaterTest, PluginHoldsTheUpdateUntilClosed) {
  const std::string program = "plugin program";
  offer("0.3.0", program, key_.signature_file(program));
  const std::string reply = plugin_check(settings_, "0.2.0");
  ASSERT_NE(reply, "null");
  EXPECT_NE(reply.find("\"version\":\"0.3.0\""), std::string::npos);
  EXPECT_NE(reply.find("\"currentVersion\":\"0.2.0\""), std::string::npos);
  // The 6 skips the characters of "rid": with its quotes and colon; stoull then stops at the first
  // character that is not a digit.
  const auto at = reply.find("\"rid\":") + 6;
  const std::uint64_t rid = std::stoull(reply.substr(at));
  EXPECT_THROW(plugin_install(settings_, rid, installed_.string()), std::runtime_error);  // not downloaded yet
  plugin_download(settings_, rid);
  plugin_install(settings_, rid, installed_.string());
  EXPECT_EQ(installed_text(), program);
  EXPECT_TRUE(plugin_close(rid));
  EXPECT_FALSE(plugin_close(rid));
  EXPECT_THROW(plugin_download(settings_, rid), std::runtime_error);
}

TEST(Minisign, MalformedFilesAreRefused) {
  // This test does not use the fixture, so it has to initialise libsodium itself.
  ASSERT_GE(sodium_init(), 0);
  SigningKey key;
  const std::string data = "abc";
  const std::vector<std::uint8_t> bytes(data.begin(), data.end());
  // The untouched files must pass first, so that the refusals below come from what each case
  // changes.
  EXPECT_NO_THROW(verify_minisign(bytes, key.signature_file(data), key.public_key_file()));
  EXPECT_THROW(verify_minisign(bytes, "garbage", key.public_key_file()), std::runtime_error);
  EXPECT_THROW(verify_minisign(bytes, key.signature_file(data), "untrusted comment: x\nAAAA\n"), std::runtime_error);
  // A tampered trusted comment fails the global signature.
  std::string sig = key.signature_file(data);
  // Both texts are 14 characters long, so only the comment's content changes. The signature over
  // the data still matches; the one over signature and comment does not.
  sig.replace(sig.find("file:mossquill"), 14, "file:evilthing");
  EXPECT_THROW(verify_minisign(bytes, sig, key.public_key_file()), std::runtime_error);
}

}  // namespace
