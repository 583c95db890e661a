#include "engine/spell/mutable_dictionary.h"

#include <algorithm>

void MutableDictionary::reserve(std::size_t n) {
    if (n <= entries_.capacity()) return;
    n = std::max(n, entries_.capacity() * 2);  // grow geometrically: callers reserve per entry
    entries_.reserve(n);
    index_.reserve(n);
}

const WordMapEntry* MutableDictionary::find(WordId id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

WordMapEntry* MutableDictionary::find(WordId id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &entries_[it->second];
}

void MutableDictionary::insert(DictWordMetadata metadata, CharString spelling) {
    WordId id = word_id_of_chars(spelling.view());
    auto [it, added] = index_.try_emplace(id, static_cast<std::uint32_t>(entries_.size()));
    if (added) {
        entries_.push_back(WordMapEntry{std::move(metadata), std::move(spelling)});
    } else {
        entries_[it->second] = WordMapEntry{std::move(metadata), std::move(spelling)};
    }
}

void MutableDictionary::sort_by_spelling() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const WordMapEntry& a, const WordMapEntry& b) {
        return chars_less(a.spelling.view(), b.spelling.view());
    });
    for (std::uint32_t i = 0; i < entries_.size(); ++i) index_[word_id_of_chars(entries_[i].spelling.view())] = i;
}

bool MutableDictionary::contains_word_str(std::string_view word) const {
    return contains_word(CharString(word).view());
}

bool MutableDictionary::contains_exact_word(Chars word) const {
    std::vector<char32_t> normalized;
    if (chars_need_normalizing(word)) {
        normalized = normalize_chars_copy(word);
        word = normalized;
    }
    const WordMapEntry* e = find(word_id_of_chars(word));
    return e && e->spelling.equals(word);
}

bool MutableDictionary::contains_exact_word_str(std::string_view word) const {
    return contains_exact_word(CharString(word).view());
}

const DictWordMetadata* MutableDictionary::word_metadata(Chars word) const {
    const WordMapEntry* e = find(word_id_of_chars(word));
    return e ? &e->metadata : nullptr;
}

const DictWordMetadata* MutableDictionary::word_metadata_str(std::string_view word) const {
    return word_metadata(CharString(word).view());
}

std::vector<Chars> MutableDictionary::words_with_prefix(Chars prefix) const {
    std::vector<Chars> out;
    for (const WordMapEntry& e : entries_) {
        Chars s = e.spelling.view();
        if (s.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), s.begin())) out.push_back(s);
    }
    return out;
}

std::vector<Chars> MutableDictionary::words_that_are_prefixes_of(Chars word) const {
    std::vector<Chars> out;
    for (const WordMapEntry& e : entries_) {
        Chars s = e.spelling.view();
        if (s.size() <= word.size() && std::equal(s.begin(), s.end(), word.begin())) out.push_back(s);
    }
    return out;
}
