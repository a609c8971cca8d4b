// Just enough JSON to read Google Benchmark's report and our own measurement files:
// a recursive-descent reader into a small tree. Errors name the line.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = kNull;
  bool boolean = false;
  double number = 0;
  std::string string;
  std::vector<JsonValue> array;
  std::map<std::string, JsonValue> object;

  // The member named key of an object, or nullptr.
  const JsonValue* Find(const std::string& key) const;
};

// Parses text. On failure returns false and sets *error to "line N: what is wrong".
bool ParseJson(const std::string& text, JsonValue* out, std::string* error);
