// The stored key and its binding to a provider and origin, the key rules,
// storing a key through the settings, and the migration of an older
// configuration, over an in-memory credential store.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "ai_transport/credential.h"
#include "ai_transport/migration.h"
#include "ai_transport/settings.h"
#include "native/support/fake_credential_store.h"

namespace fs = std::filesystem;
using namespace mq::ai;
using mq::testing::FakeCredentialStore;

namespace {

// Runs the credential, settings and migration calls against a fresh folder under /tmp and an
// in-memory key store, then compares the text of what ended up stored. The destination lives in a
// file in that folder and the key in the store entry "ai-credentials"; a key counts only while
// both name the same provider and origin. The migration test takes its starting state from a table
// row, migrates once and checks the answer, the number of questions, the file and both store
// entries. The last test follows the order of checks before a request, using the store's read
// counter as evidence.
struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp writes the final name over the six X's in place, so this has to be a writable array
    // and not a pointer to a literal.
    char tmpl[] = "/tmp/mq-ai-cred-XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// Turns a throw into text, and a normal return into "<no error>", so that one comparison checks
// both that f threw and what it said. Only exceptions derived from std::exception are turned into
// text.
std::string error_of(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no error>";
}

const Destination kOne{Provider::Openai, "https://api.one.test", "/v1", "m"};

TEST(Credential, StorageFormAndDamagedTexts) {
  // The stored text is compared byte for byte: provider, origin, key in that order, no spaces, and
  // the quote inside the key escaped.
  EXPECT_EQ(serialize_credential({Provider::Openai, "https://a.test", "k\"1"}),
            R"({"provider":"openai","origin":"https://a.test","key":"k\"1"})");
  // An unknown member is passed over, whatever its type, so a record with additions still reads.
  EXPECT_TRUE(parse_credential(R"({"provider":"openai","origin":"o","key":"k","extra":[1]})"));
  // One kind of damage per text: empty, cut off, no key, a provider name in the wrong case, a
  // repeated member even with equal values, a key that is no string, text after the object, a
  // byte-order mark, a NUL at the end. The list holds std::string because a plain C string would
  // end at that NUL and the last text would look whole.
  for (const std::string& bad : std::vector<std::string>{
           "", "{", R"({"provider":"openai","origin":"o"})", R"({"provider":"OpenAI","origin":"o","key":"k"})",
           R"({"provider":"openai","origin":"o","key":"k","key":"k"})", R"({"provider":"openai","origin":"o","key":1})",
           R"({"provider":"openai","origin":"o","key":"k"} x)",
           "\xEF\xBB\xBF"
           R"({"provider":"openai","origin":"o","key":"k"})",
           std::string(R"({"provider":"openai","origin":"o","key":"k"})") + '\0'})
    EXPECT_FALSE(parse_credential(bad)) << bad;
}

// Walks one stored key through several destinations. The match is worked out anew on each call
// from the file and the store, so changing the destination neither erases the key nor rebinds it.
TEST(Credential, MatchesOnlyItsProviderAndOrigin) {
  TempDir tmp;
  FakeCredentialStore fake;
  // The table is taken once and shares its entries with the fake: what fake.set puts in further
  // down is seen through this same table.
  const auto store = fake.table();
  EXPECT_FALSE(has_matching_credential(tmp.path, store));
  write_ai_destination(tmp.path, kOne);
  // A destination alone is not enough, as the store still has no entry.
  EXPECT_FALSE(has_matching_credential(tmp.path, store));
  // Provider and origin of the record are taken from the destination passed in; its base path and
  // model are left out of the stored text.
  write_ai_credential(store, kOne, "sk-1");
  EXPECT_EQ(fake.get("ai-credentials"), R"({"provider":"openai","origin":"https://api.one.test","key":"sk-1"})");
  EXPECT_TRUE(has_matching_credential(tmp.path, store));
  // Base path and model are not part of the binding.
  write_ai_destination(tmp.path, {Provider::Openai, "https://api.one.test", "", "other"});
  EXPECT_TRUE(has_matching_credential(tmp.path, store));
  // Same provider, other host: the key stays in the store but does not count here.
  write_ai_destination(tmp.path, {Provider::Openai, "https://api.two.test", "/v1", "m"});
  EXPECT_FALSE(has_matching_credential(tmp.path, store));
  // The origin is the right one again, but the provider now differs, which is enough to refuse the
  // key.
  write_ai_destination(tmp.path, {Provider::Custom, "https://api.one.test", "/v1", "m"});
  EXPECT_FALSE(has_matching_credential(tmp.path, store));
  // Nothing was written to the store since the key was saved, so going back to the first
  // destination makes it match again.
  write_ai_destination(tmp.path, kOne);
  EXPECT_TRUE(has_matching_credential(tmp.path, store));
  // Provider and origin fit, yet an empty key counts as no key.
  fake.set("ai-credentials", R"({"provider":"openai","origin":"https://api.one.test","key":""})");
  EXPECT_FALSE(has_matching_credential(tmp.path, store));
  // A record that cannot be parsed gives a plain no and does not throw.
  fake.set("ai-credentials", "{broken");
  EXPECT_FALSE(has_matching_credential(tmp.path, store));
}

TEST(Credential, NotReadWithoutAUsableDestination) {
  TempDir tmp;
  FakeCredentialStore fake;
  // The record is a good one, so the answers below can only come from the missing or disabled
  // destination.
  fake.set("ai-credentials", serialize_credential({Provider::Openai, "https://api.one.test", "k"}));
  EXPECT_FALSE(has_matching_credential(tmp.path, fake.table()));
  // A default Destination is the disabled one, which the file keeps as a record of its own,
  // distinct from having no file.
  write_ai_destination(tmp.path, Destination{});
  EXPECT_FALSE(has_matching_credential(tmp.path, fake.table()));
  // The counter shows the order of work: the destination is looked at first, and without a usable
  // one the store is not read at all.
  EXPECT_EQ(fake.state->reads, 0);
}

TEST(ApiKey, LengthAndCharacters) {
  // Whitespace of every kind used here, line breaks and tabs included, comes off both ends before
  // the other rules apply.
  EXPECT_EQ(check_api_key("  \n sk-abc \t"), "sk-abc");
  // The length is measured after trimming: 4098 characters go in, 4096 remain, and that is the
  // longest key accepted.
  EXPECT_EQ(check_api_key(" " + std::string(4096, 'k') + "\n"), std::string(4096, 'k'));
  EXPECT_EQ(error_of([] { check_api_key(std::string(4097, 'k')); }), "The API key is unexpectedly long.");
  // Trimming touches only the ends, so a line break in the middle is still there to be refused. So
  // are a control byte, a letter outside ASCII, and 0x7F, the first code above the printable
  // range.
  for (const char* bad : {"sk\r\nX-Evil: 1", "sk\x01", "sk\xC3\xA9", "sk\x7F"})
    EXPECT_EQ(error_of([&] { check_api_key(bad); }), "The API key may only contain printable ASCII characters.") << bad;
  // An empty key is no error here; store_api_key takes it as the request to delete.
  EXPECT_EQ(check_api_key(""), "");
}

// Follows the order inside store_api_key: the key is trimmed and checked, a blank one deletes the
// entry, and any other needs a destination to be bound to before it is written.
TEST(StoreApiKey, BindsToTheStoredDestination) {
  TempDir tmp;
  FakeCredentialStore fake;
  const auto store = fake.table();
  // Deleting needs no destination, and twice is fine.
  store_api_key(tmp.path, store, "   ");
  store_api_key(tmp.path, store, "");
  EXPECT_EQ(error_of([&] { store_api_key(tmp.path, store, "sk"); }),
            "Choose an AI provider and endpoint before saving a key.");
  // A disabled destination has no origin to bind a key to, so it gets the same message as a
  // missing file.
  write_ai_destination(tmp.path, Destination{});
  EXPECT_EQ(error_of([&] { store_api_key(tmp.path, store, "sk"); }),
            "Choose an AI provider and endpoint before saving a key.");
  // The length is checked before the destination is looked at.
  EXPECT_EQ(error_of([&] { store_api_key(tmp.path, store, std::string(5000, 'k')); }),
            "The API key is unexpectedly long.");
  write_ai_destination(tmp.path, kOne);
  store_api_key(tmp.path, store, " sk-1 ");
  // The spaces around the key are gone, and provider and origin were filled in from the
  // destination file, not given by the caller.
  EXPECT_EQ(fake.get("ai-credentials"), R"({"provider":"openai","origin":"https://api.one.test","key":"sk-1"})");
  // Deleting removes the whole entry; no record with an empty key is left behind.
  store_api_key(tmp.path, store, "");
  EXPECT_EQ(fake.get("ai-credentials"), "<none>");
  // Makes the fake refuse writes to this one entry with the given text, which must reach the
  // caller unchanged.
  fake.state->fail_writes["ai-credentials"] = "The keyring is locked.";
  EXPECT_EQ(error_of([&] { store_api_key(tmp.path, store, "sk"); }), "The keyring is locked.");
}

// The migration, one starting state per row.
struct MigrationCase {
  // Also becomes the test's name once other characters are replaced, so it must stay unique after
  // that replacement.
  std::string name;
  // An empty optional means no file at all, while Destination{} means a file that says off. The
  // migration treats them differently: the first is open to migration, the second is left alone.
  std::optional<Destination> stored;  // the destination file before
  // An empty string here means the entry is not created, not that it holds empty text; the same
  // goes for the credential below.
  std::string legacy_entry;           // "ai-api-key" before
  std::string credential;             // "ai-credentials" before
  // The older configuration as the caller hands it over, raw and not yet validated.
  std::string provider, base_url, model;
  // A key handed over with the call, as opposed to one found in the store; empty when there is
  // none.
  std::optional<std::string> page_key;
  bool answer;  // the writer's answer, if asked
  // In the table this is true where something was recorded, moved or removed. A refusal is the
  // exception: it records the destination as off and still gives false.
  bool expected;
  // One question when no destination is stored and the old values make a usable one; none in the
  // other rows.
  int expected_asks;
  std::string stored_after;  // provider|origin|path|model, or "none"
  std::string legacy_after;
  std::string credential_after;
};

// Reads back through the real reader, so it shows what later calls will see. "none" is a missing
// file and "disabled|||" a file that says off.
std::string stored_text(const fs::path& dir) {
  auto d = read_ai_destination(dir);
  if (!d) return "none";
  return std::string(provider_name(d->provider)) + "|" + d->origin + "|" + d->base_path + "|" + d->model;
}

// The key letter tells where a key came from: K was in the old store entry, P was passed in with
// the call.
const std::string kCredOne = R"({"provider":"openai","origin":"https://api.one.test","key":"K"})";
const std::string kCredOneP = R"({"provider":"openai","origin":"https://api.one.test","key":"P"})";
const std::string kOneText = "openai|https://api.one.test|/v1|m";

// Carries only the parameter type; the folder and the store are made in the test body, so each row
// starts clean.
class Migration : public ::testing::TestWithParam<MigrationCase> {};

TEST_P(Migration, MovesWhatItFinds) {
  const auto& c = GetParam();
  TempDir tmp;
  FakeCredentialStore fake;
  if (c.stored) write_ai_destination(tmp.path, *c.stored);
  // Entries are set only for non-empty fields, so that an absent entry is really absent and can be
  // told from an emptied one.
  if (!c.legacy_entry.empty()) fake.set("ai-api-key", c.legacy_entry);
  if (!c.credential.empty()) fake.set("ai-credentials", c.credential);
  int asks = 0;
  // The ternary needs the same type on both sides, hence the spelled-out optional. The view points
  // into the row, which outlives the call.
  const bool got = migrate_legacy_ai_config(tmp.path, fake.table(), c.provider, c.base_url, c.model,
                                            c.page_key ? std::optional<std::string_view>(*c.page_key) : std::nullopt,
                                            [&](const Destination& d) {
                                              ++asks;
                                              // The writer is asked about the parsed destination,
                                              // with origin and path already split, and not about
                                              // the raw URL.
                                              EXPECT_EQ(d, kOne);
                                              return c.answer;
                                            });
  EXPECT_EQ(got, c.expected);
  EXPECT_EQ(asks, c.expected_asks);
  // The file and both entries are checked in every row, so a key copied without removing the old
  // one, or removed without being copied, shows up.
  EXPECT_EQ(stored_text(tmp.path), c.stored_after);
  EXPECT_EQ(fake.get("ai-api-key"), c.legacy_after);
  EXPECT_EQ(fake.get("ai-credentials"), c.credential_after);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Migration,
    ::testing::Values(MigrationCase{"unknown provider recorded as off",
                                    {},
                                    "",
                                    "",
                                    "disabled",
                                    "",
                                    "",
                                    {},
                                    true,
                                    true,
                                    0,
                                    "disabled|||",
                                    "<none>",
                                    "<none>"},
                      MigrationCase{"invalid url recorded as off, legacy key stays",
                                    {},
                                    "K",
                                    "",
                                    "openai",
                                    "http://remote.test",
                                    "m",
                                    "P",
                                    true,
                                    true,
                                    0,
                                    "disabled|||",
                                    "K",
                                    "<none>"},
                      MigrationCase{"legacy key moves only after confirmation",
                                    {},
                                    " K ",
                                    "",
                                    "openai",
                                    "https://api.one.test/v1",
                                    "m",
                                    {},
                                    true,
                                    true,
                                    1,
                                    kOneText,
                                    "<none>",
                                    kCredOne},
                      MigrationCase{"declined legacy key stays where it was",
                                    {},
                                    "K",
                                    "",
                                    "openai",
                                    "https://api.one.test/v1",
                                    "m",
                                    {},
                                    false,
                                    false,
                                    1,
                                    "disabled|||",
                                    "K",
                                    "<none>"},
                      MigrationCase{"declined",
                                    {},
                                    "",
                                    "",
                                    "openai",
                                    "https://api.one.test/v1",
                                    "m",
                                    "P",
                                    false,
                                    false,
                                    1,
                                    "disabled|||",
                                    "<none>",
                                    "<none>"},
                      MigrationCase{"confirmed with the page key",
                                    {},
                                    "",
                                    "",
                                    "openai",
                                    "https://api.one.test/v1",
                                    "m",
                                    " P ",
                                    true,
                                    true,
                                    1,
                                    kOneText,
                                    "<none>",
                                    kCredOneP},
                      MigrationCase{"confirmed without a key",
                                    {},
                                    "",
                                    "",
                                    "openai",
                                    "https://api.one.test/v1",
                                    "m",
                                    {},
                                    true,
                                    true,
                                    1,
                                    kOneText,
                                    "<none>",
                                    "<none>"},
                      MigrationCase{"already migrated", kOne, "", kCredOne, "openai", "https://api.one.test/v1", "m",
                                    "P", true, false, 0, kOneText, "<none>", kCredOne},
                      MigrationCase{"leftover legacy entry removed, credential kept",
                                    kOne,
                                    "OTHER",
                                    kCredOne,
                                    "openai",
                                    "https://api.one.test/v1",
                                    "m",
                                    {},
                                    true,
                                    true,
                                    0,
                                    kOneText,
                                    "<none>",
                                    kCredOne},
                      MigrationCase{"same destination, legacy key stored",
                                    kOne,
                                    "K",
                                    "",
                                    "openai",
                                    "https://api.one.test/v1/",
                                    "m",
                                    {},
                                    true,
                                    true,
                                    0,
                                    kOneText,
                                    "<none>",
                                    kCredOne},
                      MigrationCase{"same destination, page key stored", kOne, "", "", "openai",
                                    "https://api.one.test/v1", "m", "P", true, true, 0, kOneText, "<none>", kCredOneP},
                      MigrationCase{"different destination left alone", kOne, "K", "", "openai",
                                    "https://api.two.test/v1", "m", "P", true, false, 0, kOneText, "K", "<none>"},
                      MigrationCase{"stored off left alone", Destination{}, "K", "", "openai",
                                    "https://api.one.test/v1", "m", "P", true, false, 0, "disabled|||", "K", "<none>"}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in a parameter name, so "already
      // migrated" becomes "already_migrated".
      std::string n;
      // isalnum is defined only for values of unsigned char and EOF; a negative char passed
      // straight in would be undefined.
      for (char ch : info.param.name) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

TEST(MigrationFailures, OverlongKeysAndARestoredCredential) {
  TempDir tmp;
  FakeCredentialStore fake;
  auto yes = [](const Destination&) { return true; };
  // One character over the limit of 4096, so the migration stops on the key even though the writer
  // would say yes.
  fake.set("ai-api-key", std::string(4097, 'k'));
  EXPECT_EQ(error_of([&] {
              migrate_legacy_ai_config(tmp.path, fake.table(), "openai", "https://api.one.test/v1", "m", std::nullopt,
                                       yes);
            }),
            "The API key is unexpectedly long.");
  // The failure came before anything was recorded, so a later start finds the same state and can
  // try again.
  EXPECT_EQ(stored_text(tmp.path), "none");
  fake.set("ai-api-key", "");
  // Takes the long key away, so that the second migration fails for its own reason and not on the
  // length again.
  fake.state->entries.erase("ai-api-key");

  // The destination file cannot be written (a file stands where the
  // folder should be): the credential goes back to what it was.
  fake.set("ai-credentials", "earlier text");
  { std::ofstream(tmp.path / "plain-file") << "x"; }
  // No folder can be made below a regular file, whatever rights the test runs with, which
  // permission bits could not promise.
  const fs::path blocked = tmp.path / "plain-file" / "config";
  const std::string err = error_of([&] {
    migrate_legacy_ai_config(blocked, fake.table(), "openai", "https://api.one.test/v1", "m", std::string_view("P"),
                             yes);
  });
  // Only the fact of a failure is checked, since the wording of a file system error is not this
  // test's concern.
  EXPECT_NE(err, "<no error>");
  // The old text was never a valid record, so it must have been put back as it stood and not
  // parsed and written anew.
  EXPECT_EQ(fake.get("ai-credentials"), "earlier text");
}

}  // namespace

#include "ai_transport/transport.h"

namespace {

// Before a request the destination is checked first; the key is read only
// for a request that can go somewhere.
TEST(RequestDestination, KeyReadOnlyAfterTheDestinationChecks) {
  TempDir tmp;
  FakeCredentialStore fake;
  fake.set("ai-credentials", serialize_credential({Provider::Openai, "https://api.one.test", "k"}));
  // The options start without an expected destination, so the first two calls fail on the stored
  // destination itself.
  AiRequest request{"r", Kind::Chat, {{Role::User, "u"}}, {}};
  // Flattens either result to one string: the error as its JSON, or the provider and whether a key
  // came with it.
  auto outcome = [&]() {
    auto r = read_request_destination(tmp.path, fake.table(), request);
    if (auto* e = std::get_if<AiError>(&r)) return serialize_ai_error(*e);
    const auto& s = std::get<StoredState>(r);
    return std::string(provider_name(s.destination->provider)) + (s.credential ? " with key" : " no key");
  };
  EXPECT_EQ(outcome(), R"({"kind":"no_destination"})");
  write_ai_destination(tmp.path, Destination{});
  EXPECT_EQ(outcome(), R"({"kind":"no_destination"})");
  write_ai_destination(tmp.path, kOne);
  // The expectation is compared as text with the stored view, so one trailing slash is already a
  // change, although settings and migration would treat both URLs as equal.
  request.options.expect = DestinationView{Provider::Openai, "https://api.one.test/v1/", "m"};
  EXPECT_EQ(outcome(), R"({"kind":"destination_changed"})");
  // The model name is compared with regard to case.
  request.options.expect = DestinationView{Provider::Openai, "https://api.one.test/v1", "M"};
  EXPECT_EQ(outcome(), R"({"kind":"destination_changed"})");
  // Four calls have failed by now, and none of them touched the store.
  EXPECT_EQ(fake.state->reads, 0);
  request.options.expect = DestinationView{Provider::Openai, "https://api.one.test/v1", "m"};
  EXPECT_EQ(outcome(), "openai with key");
  // Without an expectation the comparison is skipped and the stored destination is used as it is.
  request.options.expect.reset();
  EXPECT_EQ(outcome(), "openai with key");
  // Exactly one read for each of the two calls that succeeded.
  EXPECT_EQ(fake.state->reads, 2);

  // A separate table with only its read replaced; the rest still works on the fake.
  auto failing = fake.table();
  failing.read = [](std::string_view) -> std::string { throw std::runtime_error("The keyring is locked."); };
  auto r = read_request_destination(tmp.path, failing, request);
  // A store that throws comes back as an error value with the store's own message, so the caller
  // has one path for all failures.
  EXPECT_EQ(serialize_ai_error(std::get<AiError>(r)), R"({"kind":"storage","message":"The keyring is locked."})");
}

}  // namespace
