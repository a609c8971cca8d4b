/*
 * Parses JSON text into a JsonValue tree by recursive descent. Value looks at the first character
 * and hands over to the reader for that kind, and Array and Object call Value again for what they
 * hold. All of them advance one shared position, and the first failure records its message and
 * returns false up through every level.
 */
#include "json.h"

#include <cstdlib>
#include <cstring>

namespace {

class Reader {
 public:
  explicit Reader(const std::string& text) : s_(text) {}

  // Takes exactly one value; only white space may follow it.
  bool Document(JsonValue* out) {
    if (!Value(out, 0)) return false;
    Space();
    return pos_ == s_.size() || Fail("text after the end of the document");
  }

  std::string error;

 private:
  static constexpr int kMaxDepth = 64;

  bool Fail(const char* what) {
    int line = 1;
    for (size_t i = 0; i < pos_ && i < s_.size(); ++i) line += s_[i] == '\n';
    error = "line " + std::to_string(line) + ": " + what;
    return false;
  }

  void Space() {
    while (pos_ < s_.size() && std::strchr(" \t\r\n", s_[pos_])) ++pos_;
  }

  bool Literal(const char* word) {
    size_t n = std::strlen(word);
    if (s_.compare(pos_, n, word) != 0) return Fail("unknown word");
    pos_ += n;
    return true;
  }

  bool Value(JsonValue* out, int depth) {
    // The outermost value has depth 0, so a value inside 64 brackets still parses and one inside
    // 65 is refused. This bounds the recursion on the stack.
    if (depth > kMaxDepth) return Fail("nested too deeply");
    Space();
    if (pos_ >= s_.size()) return Fail("unexpected end of text");
    char c = s_[pos_];
    if (c == '{') return Object(out, depth);
    if (c == '[') return Array(out, depth);
    if (c == '"') {
      out->kind = JsonValue::kString;
      return String(&out->string);
    }
    if (c == 't' || c == 'f') {
      out->kind = JsonValue::kBool;
      out->boolean = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    // Nothing is written to out for null, so a fresh value keeps its default state.
    if (c == 'n') return Literal("null");
    return Number(out);
  }

  bool Number(JsonValue* out) {
    const char* start = s_.c_str() + pos_;
    char* end = nullptr;
    double v = std::strtod(start, &end);
    // Any character that starts no value ends up here, such as the ']' after the comma in "[1,]".
    if (end == start) return Fail("expected a value");
    pos_ += static_cast<size_t>(end - start);
    out->kind = JsonValue::kNumber;
    out->number = v;
    return true;
  }

  // Escapes are kept simple: \uXXXX below 0x80 becomes that byte, others a '?';
  // no name or value we read needs more.
  bool String(std::string* out) {
    // Callers have already seen the opening quote, so it is skipped unchecked.
    ++pos_;
    while (pos_ < s_.size() && s_[pos_] != '"') {
      char c = s_[pos_++];
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      // A backslash as the last character leaves the loop and is reported as an unterminated
      // string.
      if (pos_ >= s_.size()) break;
      char e = s_[pos_++];
      switch (e) {
        case 'n': out->push_back('\n'); break;
        case 't': out->push_back('\t'); break;
        case 'r': out->push_back('\r'); break;
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'u': {
          if (pos_ + 4 > s_.size()) return Fail("short \\u escape");
          long code = std::strtol(s_.substr(pos_, 4).c_str(), nullptr, 16);
          out->push_back(code < 0x80 ? static_cast<char>(code) : '?');
          pos_ += 4;
          break;
        }
        // Quote, backslash and slash stand for themselves, as does any other escaped character.
        default: out->push_back(e);
      }
    }
    if (pos_ >= s_.size()) return Fail("unterminated string");
    ++pos_;
    return true;
  }

  bool Array(JsonValue* out, int depth) {
    out->kind = JsonValue::kArray;
    ++pos_;
    Space();
    // The empty array is handled first because the loop below demands a value on each pass.
    if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
    for (;;) {
      out->array.emplace_back();
      if (!Value(&out->array.back(), depth + 1)) return false;
      Space();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == ']') return ++pos_, true;
      return Fail("expected ',' or ']'");
    }
  }

  bool Object(JsonValue* out, int depth) {
    out->kind = JsonValue::kObject;
    ++pos_;
    Space();
    if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
    for (;;) {
      Space();
      if (pos_ >= s_.size() || s_[pos_] != '"') return Fail("expected a member name");
      std::string key;
      if (!String(&key)) return false;
      Space();
      if (pos_ >= s_.size() || s_[pos_] != ':') return Fail("expected ':'");
      ++pos_;
      if (!Value(&out->object[key], depth + 1)) return false;
      Space();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') return ++pos_, true;
      return Fail("expected ',' or '}'");
    }
  }

  // Held by reference, so the text must outlive the Reader.
  const std::string& s_;
  size_t pos_ = 0;
};

}  // namespace

// Returns null when the key is absent. The pointer refers into this value's own map, so it lasts
// no longer than the entry.
const JsonValue* JsonValue::Find(const std::string& key) const {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &it->second;
}

// On failure out may hold whatever was read before the error; error is written only then.
bool ParseJson(const std::string& text, JsonValue* out, std::string* error) {
  Reader reader(text);
  *out = JsonValue{};
  if (reader.Document(out)) return true;
  *error = reader.error;
  return false;
}
