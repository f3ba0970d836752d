/*
 * Loads each .json file directly inside one folder into a LanguageTable, checking its shape on the
 * way. The first file that fails a check ends the whole read with a BuildError naming it, so
 * callers get a full set or nothing.
 */
#pragma once
// The game's language tables (assets/text/<code>.json, docs/languages.md) as the asset tools read
// them: English first, then the others by code.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tool_support.h"

namespace tools {

struct LanguageTable {
  std::string code, name;
  // sound_builder looks up a cue's whole spoken text here, so a key must match it exactly.
  std::map<std::string, std::string> texts;  // English -> this language
};

inline std::vector<LanguageTable> read_language_tables(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().extension() == ".json") files.push_back(e.path());
  // Directory order is unspecified; sorting makes the result repeatable.
  std::sort(files.begin(), files.end());
  std::vector<LanguageTable> tables;
  for (const auto& f : files) {
    const std::string where = f.generic_string();
    nlohmann::json j;
    try {
      j = nlohmann::json::parse(read_text(f, where));
    } catch (const nlohmann::json::exception& e) {
      throw BuildError(where + ": " + e.what());
    }
    // Each contains() must come before its [], which would insert a null for a missing key.
    if (!j.is_object() || !j.contains("code") || !j["code"].is_string() || !j.contains("name") ||
        !j["name"].is_string() || !j.contains("texts") || !j["texts"].is_object())
      throw BuildError(where + ": needs \"code\", \"name\" and \"texts\": {English: text}");
    LanguageTable t{j["code"].get<std::string>(), j["name"].get<std::string>(), {}};
    // File names are unique within the folder, so this also rules out two tables with one code.
    if (t.code != f.stem().string()) throw BuildError(where + ": \"code\" must be the file's name");
    for (auto& [k, v] : j["texts"].items()) {
      if (!v.is_string() || v.get_ref<const std::string&>().empty())
        throw BuildError(where + ": texts/\"" + k + "\" must be a non-empty string");
      t.texts.emplace(k, v.get<std::string>());
    }
    tables.push_back(std::move(t));
  }
  auto en = std::find_if(tables.begin(), tables.end(), [](const LanguageTable& t) { return t.code == "en"; });
  if (en == tables.end()) throw BuildError(dir.generic_string() + ": no English table (en.json)");
  // Rotating keeps the others sorted: de, el, en, es becomes en, de, el, es, where a swap would
  // give en, el, de, es.
  std::rotate(tables.begin(), en, en + 1);
  return tables;
}

}  // namespace tools
