// The AI destination: URL parsing as the destination needs it, validation,
// the strict reading of the stored file, the settings rule for asking the
// writer, and the confirmation text.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ai_transport/destination.h"
#include "ai_transport/settings.h"
#include "ai_transport/url.h"
#include "lib/base/shell_ops.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace fs = std::filesystem;
using namespace mq::ai;

namespace {

// Follows an AI destination from typed text to stored record and back. Validation turns provider,
// URL and model into one canonical form; the file code writes that form and reads anything that
// departs from it as disabled; the settings call asks the writer before text can go to a new
// place. Many results are flattened to provider|origin|path|model, or ERR and a message, so that
// tables can hold them as strings. File tests work in a TempDir of their own, while the XDG test
// changes the environment of the whole process. The last test runs the confirmation box from
// several threads at once.
struct TempDir {
  fs::path path;
  TempDir() {
    // An array and not a pointer, because mkdtemp replaces the X's in the text it is given.
    char tmpl[] = "/tmp/mq-ai-dest-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Replaces what the file held. The stream closes on return, so the bytes are there before the next
// read; binary mode keeps NULs and line ends as given.
void write_file(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

// The string side of the variant is the refusal message. A plain Destination converts to the
// variant by itself, which is how the file tests further down use this.
std::string describe(const std::variant<Destination, std::string>& r) {
  if (auto* m = std::get_if<std::string>(&r)) return "ERR " + *m;
  const auto& d = std::get<Destination>(r);
  return std::string(provider_name(d.provider)) + "|" + d.origin + "|" + d.base_path + "|" + d.model;
}

struct ValidationCase {
  const char* provider;
  std::string base_url;
  std::string model;
  // Either provider|origin|path|model in canonical form, or "ERR " and the exact message.
  std::string expected;
};

class DestinationValidation : public ::testing::TestWithParam<ValidationCase> {};

// One row per run; the inputs are printed on failure because the rows carry no names.
TEST_P(DestinationValidation, GivesTheStoredFormOrTheMessage) {
  const auto& c = GetParam();
  EXPECT_EQ(describe(validate_ai_destination(c.provider, c.base_url, c.model)), c.expected)
      << c.provider << " " << c.base_url << " " << c.model;
}

// The longest model name accepted; the row with one more letter is refused.
const std::string k200(200, 'm');
// Gives n copies of a character that takes four bytes in UTF-8 and two units in UTF-16. 200 of
// them make 800 bytes and still pass, so the limit counts characters.
std::string astral(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "\xF0\x9F\x98\x80";
  return s;
}

// Some rows fix the order of checks: "nonsense" with an empty model gets the model's message, and
// a URL with both a user name and a query gets the one about credentials. Others fix the canonical
// form: port 443 goes from an https URL while 8443 stays, backslashes read as slashes,
// "/x/./y/../z" becomes "/x/z". In "0x7f.1" the first part is 127 and the last fills the remaining
// bytes, which gives 127.0.0.1. Plain http passes only for this computer, judged after that
// rewriting, so "127.1" passes too.
INSTANTIATE_TEST_SUITE_P(
    Table, DestinationValidation,
    ::testing::Values(
        ValidationCase{"Anthropic", "https://a.test", "m", "ERR Unsupported AI provider."},
        ValidationCase{"disabled", "::not a url", "", "disabled|||"},
        ValidationCase{"openai", "https://a.test", k200, "openai|https://a.test||" + k200},
        ValidationCase{"openai", "https://a.test", k200 + "m", "ERR Enter a valid model name."},
        ValidationCase{"openai", "https://a.test", astral(200), "openai|https://a.test||" + astral(200)},
        ValidationCase{"openai", "https://a.test", "a\tb", "ERR Enter a valid model name."},
        ValidationCase{"openai", "https://a.test",
                       "a\xC2\x85"
                       "b",
                       "ERR Enter a valid model name."},
        ValidationCase{"openai", "https://a.test", "  gpt  ", "openai|https://a.test||gpt"},
        ValidationCase{"openai", "nonsense", "", "ERR Enter a valid model name."},
        ValidationCase{"ollama", "http://localhost:11434/", "m", "ollama|http://localhost:11434||m"},
        ValidationCase{"custom", "http://[::1]:8080/v1/", "m", "custom|http://[::1]:8080|/v1|m"},
        ValidationCase{"custom", "http://[0:0::1]:8080", "m", "custom|http://[::1]:8080||m"},
        ValidationCase{"custom", "http://127.0.0.2:8080", "m",
                       "ERR AI endpoints must use HTTPS unless they run on this computer."},
        ValidationCase{"custom", "HTTP://LOCALHOST:1234", "m", "custom|http://localhost:1234||m"},
        ValidationCase{"openai", "https://api.example.test:443/v1", "m", "openai|https://api.example.test|/v1|m"},
        ValidationCase{"openai", "https://api.example.test:8443/v1//", "m",
                       "openai|https://api.example.test:8443|/v1|m"},
        ValidationCase{"openai", "https://a.test/v1?", "m",
                       "ERR AI base URLs cannot contain a query string or fragment."},
        ValidationCase{"openai", "https://a.test/v1#", "m",
                       "ERR AI base URLs cannot contain a query string or fragment."},
        ValidationCase{"openai", "https://u@a.test/?q", "m", "ERR AI endpoint URLs cannot contain credentials."},
        ValidationCase{"openai", "https://:p@a.test/", "m", "ERR AI endpoint URLs cannot contain credentials."},
        ValidationCase{"openai", "mailto:someone@a.test", "m", "ERR Enter a valid AI base URL."},
        ValidationCase{"openai", "file:///etc", "m", "ERR Enter a valid AI base URL."},
        ValidationCase{"openai", "ftp://a.test/", "m",
                       "ERR AI endpoints must use HTTPS unless they run on this computer."},
        ValidationCase{"openai", "https://", "m", "ERR Enter a valid AI base URL."},
        ValidationCase{"openai", "https://a.test:99999", "m", "ERR Enter a valid AI base URL."},
        ValidationCase{"openai", "https://a b.test", "m", "ERR Enter a valid AI base URL."},
        ValidationCase{"openai",
                       "https://B\xC3\xBC"
                       "cher.TEST/x/./y/../z",
                       "m", "openai|https://xn--bcher-kva.test|/x/z|m"},
        ValidationCase{"openai", "https://0x7f.1/", "m", "openai|https://127.0.0.1||m"},
        ValidationCase{"custom", "http://127.1:80/", "m", "custom|http://127.0.0.1||m"},
        ValidationCase{"openai", "https://a.test/a b/%7e", "m", "openai|https://a.test|/a%20b/%7e|m"},
        ValidationCase{"openai", "https:\\\\a.test\\v1", "m", "openai|https://a.test|/v1|m"},
        ValidationCase{"openai", "  https://a.test/v1  ", "m", "openai|https://a.test|/v1|m"}));

// The host is compared with a short list, without regard to case, and with or without brackets for
// the IPv6 address.
TEST(Loopback, OnlyTheFourNames) {
  for (const char* yes : {"localhost", "LocalHost", "127.0.0.1", "::1", "[::1]"})
    EXPECT_TRUE(is_loopback_host(yes)) << yes;
  // Near misses stay out: another address of the 127 block, a trailing dot, and the address that
  // means all interfaces.
  for (const char* no : {"", "127.0.0.2", "localhost.", "0.0.0.0", "[::2]", "example.test"})
    EXPECT_FALSE(is_loopback_host(no)) << no;
}

TEST(DestinationView, JoinsOriginAndPath) {
  // An empty base path adds no slash, so the view shows the bare origin.
  EXPECT_EQ(destination_view_json(destination_view_of({Provider::Openai, "https://a.test", "", "m"})),
            R"({"provider":"openai","baseUrl":"https://a.test","model":"m"})");
  EXPECT_EQ(destination_view_json(destination_view_of({Provider::Ollama, "http://localhost:11434", "/x", "m"})),
            R"({"provider":"ollama","baseUrl":"http://localhost:11434/x","model":"m"})");
  // A disabled destination still has all three members, as empty strings.
  EXPECT_EQ(destination_view_json(destination_view_of({})), R"({"provider":"disabled","baseUrl":"","model":""})");
}

TEST(DestinationFile, WritesTheCanonicalFormPrivately) {
  TempDir tmp;
  // Neither level exists yet, so the write has to create both.
  const fs::path dir = tmp.path / "deep" / "com.mossquill.desktop";
  // A missing folder reads as no destination; it is neither an error nor the disabled record.
  EXPECT_FALSE(read_ai_destination(dir).has_value());
  // The quotes in the model name make the escaping visible in the bytes compared below.
  const Destination d{Provider::Anthropic, "https://api.example.test", "/v1", "claude \"x\""};
  write_ai_destination(dir, d);
  std::ifstream in(dir / "ai-destination.json", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Exact bytes: two-space indent, fixed member order and no line break at the end.
  EXPECT_EQ(bytes,
            "{\n  \"provider\": \"anthropic\",\n  \"origin\": \"https://api.example.test\",\n  \"basePath\": "
            "\"/v1\",\n  \"model\": \"claude \\\"x\\\"\"\n}");
  struct stat st;
  ASSERT_EQ(::stat(dir.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also holds. The folder is open to its owner
  // alone, as is the file below.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((dir / "ai-destination.json").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // What was written passes the strict reader and comes back equal, so writer and reader agree on
  // the canonical form.
  EXPECT_EQ(read_ai_destination(dir), d);
  // No temporary is left beside it.
  int entries = 0;
  // The comma expression only counts; the cast keeps the compiler from reporting e as unused.
  for (auto& e : fs::directory_iterator(dir)) (void)e, ++entries;
  EXPECT_EQ(entries, 1);
}

struct FileCase {
  std::string name;
  std::string bytes;
  std::string expected;  // "none", "disabled" or the provider|origin|path|model
};

// Shortens the off record to "disabled" only if origin and model are empty as well. A disabled
// record that kept its other fields would print in full and fail its row.
std::string read_as_text(const fs::path& dir) {
  auto d = read_ai_destination(dir);
  if (!d) return "none";
  if (d->provider == Provider::Disabled && d->origin.empty() && d->model.empty()) return "disabled";
  return describe(*d);
}

// The values go in without escaping, so a row can place damaged text in the file. The extra text
// follows the model and has to bring its own comma.
std::string file_of(const std::string& provider, const std::string& origin, const std::string& path,
                    const std::string& model, const std::string& extra = "") {
  return "{\"provider\":\"" + provider + "\",\"origin\":\"" + origin + "\",\"basePath\":\"" + path + "\",\"model\":\"" +
         model + "\"" + extra + "}";
}

// Each refused record reads as disabled and not as none, so a damaged file is never mistaken for a
// missing one. Values are not repaired either: what validation would tidy up, such as an
// upper-case host or a port 443, is refused here.
TEST(DestinationFile, ReadsOnlyCanonicalRecords) {
  // In the last two rows the outer object counts as a level: 127 arrays inside it make 128 and are
  // refused, 126 make 127 and pass.
  const std::vector<FileCase> cases = {
      {"canonical", file_of("openai", "https://a.test", "/v1", "m"), "openai|https://a.test|/v1|m"},
      {"extra key", file_of("openai", "https://a.test", "/v1", "m", ",\"x\":1"), "openai|https://a.test|/v1|m"},
      {"trailing text", file_of("openai", "https://a.test", "/v1", "m") + " x", "disabled"},
      {"trailing space", file_of("openai", "https://a.test", "/v1", "m") + " \n", "openai|https://a.test|/v1|m"},
      {"repeated key", file_of("openai", "https://a.test", "/v1", "m", ",\"model\":\"m\""), "disabled"},
      {"missing key", "{\"provider\":\"openai\",\"origin\":\"https://a.test\",\"basePath\":\"\"}", "disabled"},
      {"wrong type", "{\"provider\":\"openai\",\"origin\":\"https://a.test\",\"basePath\":1,\"model\":\"m\"}",
       "disabled"},
      {"unknown provider", file_of("OpenAI", "https://a.test", "", "m"), "disabled"},
      {"origin with slash", file_of("openai", "https://a.test/", "", "m"), "disabled"},
      {"upper-case host", file_of("openai", "https://A.test", "", "m"), "disabled"},
      {"default port", file_of("openai", "https://a.test:443", "", "m"), "disabled"},
      {"path with slash", file_of("openai", "https://a.test", "/v1/", "m"), "disabled"},
      {"path without slash", file_of("openai", "https://a.test", "v1", "m"), "disabled"},
      {"model with spaces", file_of("openai", "https://a.test", "", " m"), "disabled"},
      {"remote http", file_of("openai", "http://a.test", "", "m"), "disabled"},
      {"disabled with fields", file_of("disabled", "https://a.test", "/v1", "m"), "disabled"},
      {"not json", "provider=openai", "disabled"},
      {"array", "[]", "disabled"},
      {"byte-order mark", "\xEF\xBB\xBF" + file_of("openai", "https://a.test", "/v1", "m"), "disabled"},
      {"NUL after the record", file_of("openai", "https://a.test", "/v1", "m") + std::string(1, '\0'), "disabled"},
      {"ill-formed UTF-8 in the model", file_of("openai", "https://a.test", "", "m\xE4"), "disabled"},
      {"nested too deep",
       file_of("openai", "https://a.test", "", "m", ",\"x\":" + std::string(127, '[') + std::string(127, ']')),
       "disabled"},
      {"nested to the limit",
       file_of("openai", "https://a.test", "", "m", ",\"x\":" + std::string(126, '[') + std::string(126, ']')),
       "openai|https://a.test||m"},
  };
  for (const auto& c : cases) {
    // A new folder for each row, so a row cannot pass on the file of the one before.
    TempDir tmp;
    write_file(tmp.path / "ai-destination.json", c.bytes);
    EXPECT_EQ(read_as_text(tmp.path), c.expected) << c.name;
  }
}

TEST(DestinationFile, SizeLimitLinksAndFolders) {
  TempDir tmp;
  const fs::path file = tmp.path / "ai-destination.json";
  const std::string record = file_of("openai", "https://a.test", "/v1", "m");
  // Pads the record with spaces to exactly 65536 bytes, the largest size read. Trailing spaces are
  // allowed, so only the size is on trial.
  write_file(file, record + std::string(65536 - record.size(), ' '));
  EXPECT_EQ(read_as_text(tmp.path), "openai|https://a.test|/v1|m");
  // The same good record, one byte longer, is refused as a whole.
  write_file(file, record + std::string(65537 - record.size(), ' '));
  EXPECT_EQ(read_as_text(tmp.path), "disabled");

  // A link to a good record is not followed.
  write_file(tmp.path / "real.json", record);
  // The name has to be free first, as a link cannot be created over an existing file.
  fs::remove(file);
  fs::create_symlink(tmp.path / "real.json", file);
  // The target would read as openai, so "disabled" can only mean that the link itself was refused.
  EXPECT_EQ(read_as_text(tmp.path), "disabled");
  fs::remove(file);
  // A folder under the file's name must give the same answer and not an exception.
  fs::create_directory(file);
  EXPECT_EQ(read_as_text(tmp.path), "disabled");
  fs::remove(file);
  ::mkfifo(file.c_str(), 0600);  // must not hang
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so the
  // reader has to avoid that wait and then refuse what is no regular file.
  EXPECT_EQ(read_as_text(tmp.path), "disabled");
}

TEST(DestinationFile, ConfigurationFolderFollowsXdg) {
  ::setenv("XDG_CONFIG_HOME", "/x/config", 1);
  // An absolute XDG_CONFIG_HOME is used as it is, with the identifier as the folder below it.
  EXPECT_EQ(app_config_dir("com.mossquill.desktop"), fs::path("/x/config/com.mossquill.desktop"));
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  ::setenv("HOME", "/home/w", 1);
  // The XDG rules say to ignore a relative path, so the folder falls back to .config under HOME.
  EXPECT_EQ(app_config_dir("id"), fs::path("/home/w/.config/id"));
  ::unsetenv("XDG_CONFIG_HOME");
}

// Whether changing the destination asks the writer, and what is stored.
TEST(ApplyDestination, AsksExactlyWhenTextWouldGoSomewhereNew) {
  // One folder serves all steps: each starts from what the step before left stored, so their order
  // matters.
  TempDir tmp;
  int asked = 0;
  bool answer = true;
  // Counts the questions and gives the answer of the current step; both variables are captured by
  // reference and set anew in the loop.
  auto confirm = [&](const Destination&) {
    ++asked;
    return answer;
  };
  struct Step {
    const char* provider;
    const char* url;
    const char* model;
    // Has no effect in steps that expect no question.
    bool answer;
    // False only where the writer was asked and said no.
    bool expected_result;
    int expected_asks;
    const char* stored;  // provider|origin|path|model after the step
  };
  const Step steps[] = {
      {"disabled", "", "", true, true, 0, "disabled|||"},
      {"disabled", "x", "y", true, true, 0, "disabled|||"},
      {"openai", "https://a.test/v1", "m", false, false, 1, "disabled|||"},
      {"openai", "https://a.test/v1", "m", true, true, 1, "openai|https://a.test|/v1|m"},
      {"openai", "https://a.test/v1/", "m", true, true, 0, "openai|https://a.test|/v1|m"},
      {"openai", "https://A.TEST:443/v1", "m2", true, true, 0, "openai|https://a.test|/v1|m2"},
      {"openai", "https://a.test/v2", "m2", true, true, 1, "openai|https://a.test|/v2|m2"},
      {"custom", "https://a.test/v2", "m2", true, true, 1, "custom|https://a.test|/v2|m2"},
      {"custom", "https://b.test/v2", "m2", false, false, 1, "custom|https://a.test|/v2|m2"},
      {"disabled", "", "", true, true, 0, "disabled|||"},
  };
  for (const Step& s : steps) {
    // Reset for each step, so the expected number is per step and not a running total.
    asked = 0;
    answer = s.answer;
    EXPECT_EQ(apply_ai_destination(tmp.path, s.provider, s.url, s.model, confirm), s.expected_result) << s.url;
    EXPECT_EQ(asked, s.expected_asks) << s.provider << " " << s.url;
    // The value is there to dereference because even the first step, which switches off, writes a
    // record.
    EXPECT_EQ(describe(*read_ai_destination(tmp.path)), s.stored) << s.url;
  }
  // The inner catch checks the message and throws again, so that the macro outside can check the
  // type as well.
  EXPECT_THROW(
      {
        try {
          apply_ai_destination(tmp.path, "openai", "http://a.test", "m", confirm);
        } catch (const std::runtime_error& e) {
          EXPECT_STREQ(e.what(), "AI endpoints must use HTTPS unless they run on this computer.");
          throw;
        }
      },
      std::runtime_error);
}

// The question names host and port even where the URL leaves the port out, with 80 filled in for
// http and 443 for https; the URL below it stays as stored. For this computer the text adds a hint
// for ports 11434 and 1234, and the sentences on the API key and on trust appear only in the
// remote case.
TEST(ConfirmationText, NamesTheServerAndWhatGoesThere) {
  struct Case {
    Destination d;
    std::string text;
  };
  const Case cases[] = {
      {{Provider::Ollama, "http://localhost:11434", "", "m"},
       "Send AI requests to the server on this computer at localhost:11434 (the usual port for Ollama)?\n\n"
       "mossquill will send the text you choose for AI features to Ollama at http://localhost:11434."},
      {{Provider::Custom, "http://127.0.0.1", "/v1", "m"},
       "Send AI requests to the server on this computer at 127.0.0.1:80?\n\n"
       "mossquill will send the text you choose for AI features to a custom endpoint at http://127.0.0.1/v1."},
      {{Provider::Custom, "http://[::1]:1234", "/v1", "m"},
       "Send AI requests to the server on this computer at [::1]:1234 (the usual port for LM Studio)?\n\n"
       "mossquill will send the text you choose for AI features to a custom endpoint at http://[::1]:1234/v1."},
      {{Provider::Gemini, "https://g.test", "/v1beta", "m"},
       "Send AI requests to g.test:443?\n\nmossquill will send the text you choose for AI features, and the API "
       "key you save for this endpoint, to Google Gemini at https://g.test/v1beta. Confirm only a server you "
       "trust."},
  };
  for (const auto& c : cases) EXPECT_EQ(destination_confirmation_text(c.d), c.text);
}

TEST(GeminiPathSegments, EncodeSlashAndPercent) {
  // A model name must stay one segment: "/" becomes %2F and "%" becomes %25, so nothing in it
  // splits the path or passes for an escape already made. The colon stays as it is.
  EXPECT_EQ(encode_path_segment("a/b%c d:generateContent", true), "a%2Fb%25c%20d:generateContent");
  // The backslash is escaped too, since URL parsing reads it as a slash, as in the validation
  // table.
  EXPECT_EQ(encode_path_segment("x\\y", true), "x%5Cy");
}

}  // namespace

namespace {

// Every caller is under way before the first box closes; while one is still
// to be shown, a box stays open a little longer for a second box to open
// beside it (a second box is only seen by waiting for it).
TEST(ConfirmationBox, OneAtATimeWithItsTitleIconAndButtons) {
  constexpr int kCallers = 4;
  // The longest that a box waits for a second one to appear. It is spent in full when all goes
  // well, once for each box but the last.
  constexpr auto kSecondBoxChance = std::chrono::milliseconds(50);
  mq::ShellOps shell;
  std::mutex m;
  std::condition_variable changed;
  // All four are guarded by m: callers under way, boxes open now, the most ever open together, and
  // boxes shown so far.
  int arrived = 0, open = 0, most_open = 0, shown = 0;
  mq::MessageBoxOptions last;
  // Stands in for the real box and runs on the thread of the caller that asked. The result is the
  // index of the button pressed, or nothing if the box was closed.
  shell.message_box = [&](const mq::MessageBoxOptions& o) -> std::optional<std::size_t> {
    std::unique_lock g(m);
    most_open = std::max(most_open, ++open);
    // The number of this box, kept because shown may move on while this one waits.
    const int mine = ++shown;
    last = o;
    changed.notify_all();
    // Waiting releases the mutex, which lets the other callers count themselves in and would let a
    // second box open. Without that release the first box would wait forever.
    changed.wait(g, [&] { return arrived == kCallers; });
    // Ends early as soon as a second box is open. The last box skips the wait, since no caller is
    // left to open another.
    if (shown < kCallers) changed.wait_for(g, kSecondBoxChance, [&] { return open > 1; });
    --open;
    // Boxes 1 and 3 press button 0, boxes 2 and 4 press button 1, so two callers are accepted
    // whatever order the threads run in.
    return mine % 2 ? 0 : 1;
  };
  const Destination d{Provider::Openai, "https://a.test", "", "m"};
  std::vector<std::thread> threads;
  std::atomic<int> accepted{0};
  for (int i = 0; i < kCallers; ++i)
    threads.emplace_back([&] {
      {
        // The count changes under the mutex, so a waiting box cannot test it and then miss the
        // notification before it sleeps.
        std::lock_guard g(m);
        ++arrived;
      }
      changed.notify_all();
      // Added up outside the mutex, hence the atomic.
      accepted += confirm_ai_destination(shell, d) ? 1 : 0;
    });
  // After the joins no other thread is left, so the counters and the last options can be read
  // without the lock.
  for (auto& t : threads) t.join();
  EXPECT_EQ(most_open, 1);
  EXPECT_EQ(shown, kCallers);
  EXPECT_EQ(accepted, 2);
  EXPECT_EQ(last.title, "Confirm AI destination");
  EXPECT_EQ(last.kind, mq::MessageKind::Warning);
  EXPECT_EQ(last.buttons, (std::vector<std::string>{"Use This Server", "Cancel"}));
  // Closing the box without a button is a no.
  shell.message_box = [](const mq::MessageBoxOptions&) -> std::optional<std::size_t> { return std::nullopt; };
  EXPECT_FALSE(confirm_ai_destination(shell, d));
}

}  // namespace
