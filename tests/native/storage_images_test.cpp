/*
 * Checks the handling of image assets from raw bytes to files on disk: size limits, recognising a
 * format, decoding names taken from URLs, resolving a path inside a workspace and storing an
 * import. Refusals arrive as AssetFailure exceptions, which a small helper turns into values so
 * that tables can list a code beside each input. Tests that touch the disk build their own scratch
 * folders. The current workspace and the update lock are shared by the process, so what one test
 * leaves there is seen by the next.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "assets/asset_error.h"
#include "assets/asset_files.h"
#include "assets/current_workspace.h"
#include "assets/images.h"
#include "lib/base/percent_decode.h"
#include "update_lock/update_lock.h"
#include "native/support/storage_fixture.h"

using namespace mq::assets;
using storage_test::make_gif;
using storage_test::make_jpeg;
using storage_test::make_png;
using storage_test::read_text;
using storage_test::ScratchFolder;
namespace fs = std::filesystem;
using storage_test::write_text;

namespace {

// Runs the action and hands back the error it threw. Another exception type passes through and
// fails the test, so an empty code means that no AssetFailure was thrown, not that some error was
// swallowed.
AssetError asset_error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const AssetFailure& e) {
    return e.error();
  }
  return {"", ""};
}

std::string pixels_message(const std::string& reason) { return "The image is too large to use: " + reason; }

}  // namespace

// Both sides of the area and memory limits are tried. 8000 by 5000 is exactly 40,000,000 pixels
// and passes, while one more row makes 40,008,000. At four bytes a pixel a 4000 by 4000 frame
// takes 64,000,000 bytes, so four frames fit in 256 MiB (268,435,456) and five, at 320,000,000, do
// not.
TEST(StorageImages, SizeLimitTable) {
  // The 9000 by 100 row has few pixels, so it isolates the limit on a side; 8192 by 8192 meets
  // that limit and fails on area. Literals break after \x97 because a hex escape takes in the hex
  // digits that follow, and the digits of "100" would become part of it.
  struct Case {
    std::uint32_t width, height;
    std::uint64_t frames;
    const char* code;
    std::string message;
  } cases[] = {
      {0, 10, 1, "invalid_image", "The image could not be read; it may be damaged"},
      {9000, 100, 1, "too_many_pixels",
       pixels_message("9000\xC3\x97"
                      "100 is over 8192\xC3\x97"
                      "8192 pixels")},
      {8000, 5000, 1, "", ""},
      {8000, 5001, 1, "too_many_pixels", pixels_message("it is over 40 megapixels")},
      {4000, 4000, 4, "", ""},
      {4000, 4000, 5, "too_many_pixels", pixels_message("it would take over 256 MiB once decoded")},
      {8192, 8192, 1, "too_many_pixels", pixels_message("it is over 40 megapixels")},
  };
  for (const Case& c : cases) {
    const AssetError e = asset_error_of([&] { check_image_size(c.width, c.height, c.frames); });
    EXPECT_EQ(e.code, c.code) << c.width << "x" << c.height;
    EXPECT_EQ(e.message, c.message);
  }
}

TEST(StorageImages, InspectsByContent) {
  const std::string png = make_png(800, 600);
  const ImageInfo info = inspect_image(png);
  EXPECT_EQ(info.format, ImageFormat::png);
  EXPECT_EQ(info.width, 800u);
  EXPECT_EQ(info.height, 600u);
  // The keys are in alphabetical order with no spaces, which makes the text exactly 56 bytes long;
  // the offsets below depend on that length.
  EXPECT_EQ(asset_reply_header(info), "{\"frames\":1,\"height\":600,\"mime\":\"image/png\",\"width\":800}");
  const auto reply = encode_asset_reply(png, info);
  // The reply opens with the header's length as four bytes, highest first: 56 is 0x38. The image
  // therefore starts at 4 + 56 = 60 and runs to the end unchanged.
  EXPECT_EQ(std::vector<std::uint8_t>(reply.begin(), reply.begin() + 4), (std::vector<std::uint8_t>{0, 0, 0, 0x38}));
  EXPECT_EQ(std::string(reply.begin() + 60, reply.end()), png);

  const std::string gif = make_gif(1, 1, 1);
  const ImageInfo gif_info = inspect_image(gif);
  EXPECT_EQ(gif_info.frames, 1u);
  // With one-digit sides the header loses two digits from each, 56 - 4 = 52, which is 0x34.
  EXPECT_EQ(encode_asset_reply(gif, gif_info)[3], 0x34);

  const std::string jpeg = make_jpeg(64, 48);
  EXPECT_EQ(inspect_image(jpeg).format, ImageFormat::jpeg);
  // Padding after a complete JPEG is accepted, whereas the table below expects a JPEG missing its
  // last two bytes to be refused.
  EXPECT_EQ(inspect_image(jpeg + std::string(5, '\0')).width, 64u);

  // The codes separate bytes that are not recognised as an image from images that are recognised
  // but broken. The GIF has a header and a trailer but no frame; its length is given because it
  // contains NUL bytes. The last row is one byte over 20 MiB and expects too_large although its
  // bytes are no image, so size is judged before format.
  struct Bad {
    std::string bytes;
    const char* code;
  } bad[] = {
      {"hello, not an image", "unsupported_format"},
      {"\xFF\xD8", "unsupported_format"},
      {jpeg.substr(0, jpeg.size() - 2), "invalid_image"},
      {png.substr(0, png.size() / 2), "invalid_image"},
      {std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;", 14), "invalid_image"},
      {std::string(20971521, 'x'), "too_large"},
  };
  for (const Bad& b : bad) EXPECT_EQ(asset_error_of([&] { inspect_image(b.bytes); }).code, b.code);
}

TEST(StorageImages, DecoderLimits) {
  // A PNG this wide is reported with the decoder's own wording, not the message about 8192 pixels
  // that the GIF below gets.
  AssetError e = asset_error_of([&] { inspect_image(make_png(10000, 10)); });
  EXPECT_EQ(e.code, "too_many_pixels");
  EXPECT_EQ(e.message, pixels_message("it exceeds the decoding limits"));
  e = asset_error_of([&] { inspect_image(make_gif(9000, 100, 1, 1, 1)); });
  EXPECT_EQ(e.message, pixels_message("9000\xC3\x97"
                                      "100 is over 8192\xC3\x97"
                                      "8192 pixels"));
  // The same sum as in the size table, now reached through real GIF bytes: the frame count read
  // from the file is multiplied by the full 4000 by 4000 canvas.
  e = asset_error_of([&] { inspect_image(make_gif(4000, 4000, 5, 1, 1)); });
  EXPECT_EQ(e.message, pixels_message("it would take over 256 MiB once decoded"));
  EXPECT_EQ(inspect_image(make_gif(4000, 4000, 4, 1, 1)).frames, 4u);
  // Tiny frames keep the memory sum small, so the frame count alone decides between 200 and 201.
  EXPECT_EQ(inspect_image(make_gif(2, 2, 200)).frames, 200u);
  e = asset_error_of([&] { inspect_image(make_gif(2, 2, 201)); });
  EXPECT_EQ(e.message, pixels_message("GIFs may have at most 200 frames"));
}

// Names and paths from URLs: a note's image destination, an imported
// image's name, the page's requests. `request` is the request path's answer.
TEST(PercentDecode, RefusesWhatIsNotOneUtf8Path) {
  const std::optional<std::string> none;
  // The request answer is the stricter one: it refuses a separator that was escaped, and "." or
  // ".." as a whole component, escaped or not. "a/..b/.c" passes because its components merely
  // begin with dots. "%+1" catches digit parsing that would accept a sign.
  struct Case {
    std::string_view text;
    std::optional<std::string> plain, request;
  } cases[] = {
      {"a%20b+c", "a b+c", "a b+c"},  // '+' is no space
      {"assets/Holiday Snap.png", "assets/Holiday Snap.png", "assets/Holiday Snap.png"},
      {"%C3%A9t%c3%a9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"\xC3\xA9", "\xC3\xA9", "\xC3\xA9"},
      {"", "", ""},
      {"%25", "%", "%"},
      {"%", none, none},
      {"a%2", none, none},
      {"%zz", none, none},
      {"%+1", none, none},
      {"%FF", none, none},
      {"%C3", none, none},        // cut short
      {"%C0%AF", none, none},     // overlong '/'
      {"%ED%A0%80", none, none},  // a surrogate
      {"a%00b", none, none},
      {std::string_view("a\0b", 3), none, none},
      {"a%2Fb", "a/b", none},
      {"a%5cb", "a\\b", none},
      {"a/b", "a/b", "a/b"},
      {"../a", "../a", none},
      {"a/%2E%2E/b", "a/../b", none},
      {"a/./b", "a/./b", none},
      {"a/..b/.c", "a/..b/.c", "a/..b/.c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mq::percent_decode(c.text), c.plain) << c.text;
    EXPECT_EQ(mq::percent_decode_request_path(c.text), c.request) << c.text;
  }
}

TEST(StorageImages, ServingPaths) {
  ScratchFolder folder;
  // Canonical form removes links in the scratch folder's own path, leaving the links made below as
  // the ones under test.
  const fs::path ws = fs::canonical(folder.path());
  const std::string png = make_png(4, 3);
  write_text(ws / "assets/a.png", png);
  // PNG bytes under a .jpg name: the type served must come from the content, as the image_mime
  // check below expects.
  write_text(ws / "assets/photo.jpg", png);
  write_text(ws / "assets/picture.png", "text");
  fs::create_directories(ws / "assets/folder.png");
  // The target lies inside the workspace, yet going through the link is still expected to fail.
  ASSERT_EQ(::symlink((ws / "assets").c_str(), (ws / "linked").c_str()), 0);
  ScratchFolder outside;
  write_text(outside / "o.png", png);
  ASSERT_EQ(::symlink((outside / "o.png").c_str(), (ws / "assets/out.png").c_str()), 0);

  for (const char* same : {"assets/a.png", "assets\\a.png", "assets//a.png", "assets/./a.png"})
    EXPECT_EQ(resolve_asset_path(ws, same).bytes, png) << same;
  EXPECT_EQ(image_mime(resolve_asset_path(ws, "assets/photo.jpg").info.format), std::string("image/png"));
  // A leading "./" is refused although "assets/./a.png" was accepted above. Treating a file as a
  // folder, as in "assets/a.png/x", counts as not_found, while a real folder with an image's name
  // is invalid_path.
  struct Case {
    const char* path;
    const char* code;
  } cases[] = {
      {"./assets/a.png", "invalid_path"},
      {"../a.png", "invalid_path"},
      {"/a.png", "invalid_path"},
      {"C:\\a.png", "invalid_path"},
      {"", "invalid_path"},
      {"linked/a.png", "invalid_path"},
      {"assets/out.png", "invalid_path"},
      {"assets/missing.png", "not_found"},
      {"assets/folder.png", "invalid_path"},
      {"assets/a.png/x", "not_found"},
      {"assets/picture.png", "unsupported_format"},
  };
  for (const Case& c : cases) EXPECT_EQ(asset_error_of([&] { resolve_asset_path(ws, c.path); }).code, c.code) << c.path;

  write_text(ws / "assets/huge.png", std::string(20971521, 'x'));
  EXPECT_EQ(asset_error_of([&] { resolve_asset_path(ws, "assets/huge.png"); }).code, "too_large");
}

TEST(StorageImages, CurrentWorkspace) {
  ScratchFolder folder;
  EXPECT_THROW(set_current_workspace(folder.str() + "/missing"), std::exception);
  set_current_workspace(folder.str());
  EXPECT_EQ(current_workspace_dir(), fs::canonical(folder.path()));
  std::string message;
  try {
    // A failed change must leave the earlier workspace in force, which is checked after the
    // message.
    set_current_workspace(folder.str() + "/missing");
  } catch (const std::exception& e) {
    message = e.what();
  }
  EXPECT_EQ(message, "Invalid workspace: No such file or directory (os error 2)");
  EXPECT_EQ(current_workspace_dir(), fs::canonical(folder.path()));
  {
    // The scratch folder goes away at the end of this block while still set as the workspace.
    // Asking for the workspace afterwards must notice that, so the folder is checked on reading
    // too, not just when it is set.
    ScratchFolder gone;
    set_current_workspace(gone.str());
  }
  EXPECT_EQ(asset_error_of([] { current_workspace_dir(); }).code, "no_workspace");
}

TEST(StorageImages, ImportNamesByDigestAndReusesFiles) {
  // The name is decoded first and its last component kept, so "a%2Fb.png" gives "b". Letters are
  // lowered beyond ASCII too, runs of other characters become one dash, and dashes at the ends are
  // dropped. A missing, undecodable or emptied name falls back to "image".
  struct StemCase {
    std::optional<std::string> name;
    const char* stem;
  } stems[] = {
      {"Holiday%20Snap.JPG", "holiday-snap"},
      {".png", "png"},
      {"!!!.gif", "image"},
      {"a%2Fb.png", "b"},
      {"", "image"},
      {std::nullopt, "image"},
      {"bad%zz.png", "image"},
      {"  --Tea...and  cake!!  .png", "tea-and-cake"},
      {"%C3%84rger%20%CE%A3.png", "\xC3\xA4rger-\xCF\x83"},
      {std::string(100, 'A'), "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
  };
  for (const StemCase& c : stems) EXPECT_EQ(image_stem(c.name), c.stem) << c.name.value_or("(none)");
  EXPECT_EQ(usable_name_header(std::string("a\x01")), std::nullopt);
  EXPECT_EQ(usable_name_header(std::string(769, 'a')), std::nullopt);
  EXPECT_EQ(usable_name_header(std::string("a\tb")), std::optional<std::string>("a\tb"));

  ScratchFolder folder;
  const fs::path ws = fs::canonical(folder.path());
  const std::string jpeg = make_jpeg(16, 16);
  const std::string stored = store_imported_image(ws, jpeg, std::string("Holiday%20Snap.JPG"));
  // Sixteen characters stand between the stem and the four of ".jpg", so this path is 20 + 16 + 4
  // = 40 characters long.
  ASSERT_EQ(stored.size(), std::string("assets/holiday-snap-").size() + 16 + 4);
  EXPECT_EQ(stored.rfind("assets/holiday-snap-", 0), 0u);
  EXPECT_EQ(stored.substr(stored.size() - 4), ".jpg");
  EXPECT_EQ(read_text(ws / stored), jpeg);
  EXPECT_EQ(store_imported_image(ws, jpeg, std::string("Holiday%20Snap.JPG")), stored);
  // Equal bytes are reused under the same stem only; another name gives a second file.
  EXPECT_NE(store_imported_image(ws, jpeg, std::string("other.jpg")), stored);

  const std::string png = make_png(2, 2);
  const std::string first = store_imported_image(ws, png, std::string("photo.jpg"));
  // The extension follows the bytes, which are PNG here, and not the name given.
  EXPECT_EQ(first.substr(first.size() - 4), ".png");
  // A different file already holding the first candidate's name: the next name is used.
  const std::string other_png = make_png(3, 3);
  const std::string base = first.substr(0, first.size() - 4);
  write_text(ws / first, other_png);
  EXPECT_EQ(store_imported_image(ws, png, std::string("photo.jpg")), base + "-2.png");
  // Swapping the stored "-2" file for a folder shows that a folder also occupies a name, so the
  // search moves on to "-3".
  fs::remove(ws / (base + "-2.png"));
  fs::create_directory(ws / (base + "-2.png"));
  EXPECT_EQ(store_imported_image(ws, png, std::string("photo.jpg")), base + "-3.png");
}

TEST(StorageImages, ImportRefusals) {
  ScratchFolder folder;
  const fs::path ws = fs::canonical(folder.path());
  write_text(ws / "assets", "a file");
  EXPECT_EQ(asset_error_of([&] { store_imported_image(ws, make_png(2, 2), std::nullopt); }).message,
            "The workspace's assets entry is not a folder");
  ScratchFolder other;
  const fs::path ows = fs::canonical(other.path());
  // The lock belongs to the process, so it is released below before the test ends. The checks in
  // between use EXPECT, which carries on after a failure and still reaches that release.
  mq::process_update_lock().set_installing(true);
  EXPECT_EQ(asset_error_of([&] { store_imported_image(ows, make_png(2, 2), std::nullopt); }).code, "locked");
  // Still under the lock, yet the format error wins: the bytes are judged before the lock is
  // consulted.
  EXPECT_EQ(asset_error_of([&] { store_imported_image(ows, "not an image", std::nullopt); }).code,
            "unsupported_format");
  mq::process_update_lock().set_installing(false);
  // Neither refusal may leave an empty assets folder behind.
  EXPECT_FALSE(fs::exists(ows / "assets"));
  EXPECT_EQ(serialize_asset_error(locked_error()),
            "{\"code\":\"locked\",\"message\":\"mossquill is installing an update\"}");
}
