// The wiki-link cases of wiki-link-cases.json, which the page's link finder,
// the backlinks scan and the grammar engine's link handling all follow: a
// writer is never shown a link that the editor cannot open.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/json_reader.h"

namespace wiki_link_cases {

struct Link {
  std::string target;
  std::size_t from = 0;  // offset of "[[" (the texts are ASCII: bytes, characters and UTF-16 units alike)
};

struct Case {
  std::string name;
  std::string text;
  std::vector<Link> links;
};

inline std::vector<Case> load() {
  std::ifstream in(MQ_SOURCE_DIR "/tests/data/wiki-link-cases.json", std::ios::binary);
  std::stringstream content;
  content << in.rdbuf();
  const parsel::JsonValue root = parsel::json_parse(content.str());
  std::vector<Case> cases;
  for (const parsel::JsonValue& item : root.items) {
    Case c;
    for (const parsel::JsonMember& m : item.members) {
      if (m.first == "name") c.name = parsel::json_read_string(m.second);
      if (m.first == "text") c.text = parsel::json_read_string(m.second);
      if (m.first != "links") continue;
      for (const parsel::JsonValue& link : m.second.items) {
        Link l;
        for (const parsel::JsonMember& f : link.members) {
          if (f.first == "target") l.target = parsel::json_read_string(f.second);
          if (f.first == "from") l.from = static_cast<std::size_t>(parsel::json_read_u64(f.second));
        }
        c.links.push_back(l);
      }
    }
    cases.push_back(c);
  }
  return cases;
}

}  // namespace wiki_link_cases
