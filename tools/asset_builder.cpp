// asset_builder: rasterises the game's SVG art into packed PNG atlases and
// writes the sprite manifest the engine loads (see docs/art.md).
//
//   asset_builder [--max-size N] [--page-size N] [--jobs N] [--texts DIR] ART_DIR OUT_DIR
//
// Output is a pure function of the inputs: files are visited in sorted order,
// sprites are packed in id order and nothing time- or host-dependent is written.

#include <librsvg/rsvg.h>
#include <png.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gio/gio.h>
#include <nlohmann/json.hpp>

#define STB_RECT_PACK_IMPLEMENTATION
#define STBRP_STATIC
#include <stb_rect_pack.h>

#include "language_tables.h"
#include "tool_support.h"

#include <algorithm>
#include <cctype>
#include <csetjmp>
#include <optional>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using tools::BuildError;
using tools::parse_number;

// Forward slashes on every platform, so messages read the same wherever the tool runs.
std::string display(const fs::path& p) { return p.generic_string(); }

// Reads the bytes as they are, without newline translation. An empty file gives an empty string;
// only a file that cannot be opened is an error.
std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw BuildError(display(p) + ": cannot read");
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Parse errors from the JSON library do not name the file, so they are rethrown as a BuildError
// that does.
json read_json(const fs::path& p) {
  try {
    return json::parse(read_text(p));
  } catch (const json::exception& e) {
    throw BuildError(display(p) + ": " + e.what());
  }
}

// Placement and scale of a sprite. Folder settings cascade into subfolders.
struct Settings {
  // A viewBox 100 units wide at scale 2 gives 200 pixels. The manifest then says 100 * 2 = 200
  // pixels per world unit, so the sprite is still 1 world unit wide.
  double scale = 1.0;  // raster pixels per SVG user unit
  double ppu = 100.0;  // SVG user units per world unit
  double pivot_x = 0.5, pivot_y = 0.5;
};

// One art.json's "page_groups": sprite ids below its folder (a pattern, `*` matching within one
// path step) and the page group each goes to instead of its own folder's.
struct PageGroups {
  fs::path file;
  std::string base;  // the art.json's folder under the art folder, "" at the top
  std::vector<std::pair<std::string, std::string>> rules;  // pattern, group
  // One flag per rule, in the same order. assign_page_group sets it when the rule decides a
  // sprite's group, and run stops the build if one is still false after all the art is collected.
  std::vector<bool> used;
};

// Settings and page groups come down from the parent folder; names and pivots are keyed by file
// stem and hold for this folder alone. The PageGroups pointers do not own: run keeps the objects
// alive.
struct Folder {
  Settings settings;
  std::map<std::string, std::string> names;
  std::map<std::string, std::pair<double, double>> pivots;
  std::vector<PageGroups*> page_groups;  // this folder's and its parents', nearest first
};

double positive_number(const json& v, const fs::path& file, const std::string& key) {
  if (!v.is_number() || !(v.get<double>() > 0))
    throw BuildError(display(file) + ": \"" + key + "\" must be a positive number");
  return v.get<double>();
}

std::pair<double, double> pivot_pair(const json& v, const fs::path& file, const std::string& key) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    throw BuildError(display(file) + ": \"" + key + "\" must be [x, y]");
  return {v[0].get<double>(), v[1].get<double>()};
}

// The key picks the setting and also labels the error message. A key other than these three is
// ignored here, so callers check for unknown keys themselves.
void apply_settings(Settings& s, const json& j, const fs::path& file, const std::string& key) {
  if (key == "scale") s.scale = positive_number(j, file, key);
  else if (key == "ppu") s.ppu = positive_number(j, file, key);
  else if (key == "pivot") std::tie(s.pivot_x, s.pivot_y) = pivot_pair(j, file, key);
}

// A page group becomes part of a file name: lower-case path steps, '/' between them.
void check_group_name(const std::string& group, const fs::path& file, const std::string& key) {
  // The empty test comes first because front() and back() need at least one character. "ui/icons"
  // passes; "UI", "ui/" and "ui//icons" do not.
  bool ok = !group.empty() && group.front() != '/' && group.back() != '/' &&
            group.find("//") == std::string::npos;
  for (char c : group)
    ok = ok && ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '/');
  if (!ok)
    throw BuildError(display(file) + ": page group of \"" + key +
                     "\" must be a folder-like name (a-z, 0-9, '_', '-', steps joined by '/')");
}

// Starts from a copy of the parent's settings and page groups and lays this folder's art.json over
// it. Without an art.json the folder simply inherits. Unknown keys are errors, so a misspelt
// setting cannot pass unnoticed.
Folder read_folder(const fs::path& art_json, const std::string& rel_dir, const Folder& parent,
                   std::vector<std::unique_ptr<PageGroups>>& page_groups) {
  Folder f{parent.settings, {}, {}, parent.page_groups};
  if (!fs::exists(art_json)) return f;
  json j = read_json(art_json);
  if (!j.is_object()) throw BuildError(display(art_json) + ": expected an object");
  for (auto& [key, v] : j.items()) {
    if (key == "scale" || key == "ppu" || key == "pivot") {
      apply_settings(f.settings, v, art_json, key);
    } else if (key == "names") {
      if (!v.is_object()) throw BuildError(display(art_json) + ": \"names\" must be an object");
      for (auto& [stem, name] : v.items()) {
        if (!name.is_string())
          throw BuildError(display(art_json) + ": name of \"" + stem + "\" must be a string");
        f.names[stem] = name.get<std::string>();
      }
    } else if (key == "pivots") {
      if (!v.is_object()) throw BuildError(display(art_json) + ": \"pivots\" must be an object");
      for (auto& [stem, p] : v.items()) f.pivots[stem] = pivot_pair(p, art_json, "pivots." + stem);
    } else if (key == "page_groups") {
      if (!v.is_object()) throw BuildError(display(art_json) + ": \"page_groups\" must be an object");
      auto groups = std::make_unique<PageGroups>();
      groups->file = art_json;
      groups->base = rel_dir;
      for (auto& [pattern, group] : v.items()) {
        if (!group.is_string())
          throw BuildError(display(art_json) + ": page group of \"" + pattern + "\" must be a string");
        check_group_name(group.get<std::string>(), art_json, pattern);
        groups->rules.emplace_back(pattern, group.get<std::string>());
      }
      groups->used.assign(groups->rules.size(), false);
      // The front is the nearest position, and assign_page_group stops at the first file with a
      // match, so a folder overrides its parents. The list is this folder's own copy: sibling
      // folders do not see the addition.
      f.page_groups.insert(f.page_groups.begin(), groups.get());
      // Moving the unique_ptr leaves the object where it is on the heap, so the raw pointer stored
      // just above stays valid, also when this vector grows.
      page_groups.push_back(std::move(groups));
    } else {
      throw BuildError(display(art_json) + ": unknown key \"" + key + "\"");
    }
  }
  return f;
}

// --- the root <svg> element's attributes (data-name, data-pivot, ...) ---------

std::string decode_entities(std::string_view s) {
  // Only the five predefined entities are known; a numeric reference such as &#65; is copied as it
  // stands.
  static const std::pair<std::string_view, char> table[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (size_t i = 0; i < s.size();) {
    bool hit = false;
    for (auto& [ent, ch] : table)
      if (s.substr(i, ent.size()) == ent) {
        out += ch;
        // Decoding continues after the entity and never rereads its own output: "&amp;lt;" becomes
        // "&lt;", not "<".
        i += ent.size();
        hit = true;
        break;
      }
    if (!hit) out += s[i++];
  }
  return out;
}

// A small scanner for the first element's start tag, not an XML parser. Where the text stops
// making sense it ends quietly and returns the attributes read so far, so a missing attribute and
// an unreadable one look alike to the caller.
std::map<std::string, std::string> root_attributes(std::string_view svg) {
  std::map<std::string, std::string> attrs;
  size_t i = 0;
  // When the closing mark is missing, i goes to the end of the text; the next search then finds no
  // element and the result is empty.
  auto skip_past = [&](std::string_view end) {
    size_t e = svg.find(end, i);
    i = e == std::string_view::npos ? svg.size() : e + end.size();
  };
  while ((i = svg.find('<', i)) != std::string_view::npos) {
    if (svg.substr(i, 2) == "<?") { skip_past("?>"); continue; }
    // Must be tested before "<!", which also matches a comment: a '>' inside the comment text
    // would end the skip too early.
    if (svg.substr(i, 4) == "<!--") { skip_past("-->"); continue; }
    if (svg.substr(i, 2) == "<!") { skip_past(">"); continue; }
    break;
  }
  if (i == std::string_view::npos) return attrs;
  ++i;
  auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (i < svg.size() && !is_space(svg[i]) && svg[i] != '>' && svg[i] != '/') ++i;
  for (;;) {
    while (i < svg.size() && is_space(svg[i])) ++i;
    if (i >= svg.size() || svg[i] == '>' || svg[i] == '/') break;
    size_t name_start = i;
    while (i < svg.size() && !is_space(svg[i]) && svg[i] != '=' && svg[i] != '>') ++i;
    std::string name(svg.substr(name_start, i - name_start));
    while (i < svg.size() && is_space(svg[i])) ++i;
    // An attribute without a value is dropped. i already stands on the next name, so the loop
    // moves on.
    if (i >= svg.size() || svg[i] != '=') continue;
    ++i;
    while (i < svg.size() && is_space(svg[i])) ++i;
    if (i >= svg.size() || (svg[i] != '"' && svg[i] != '\'')) break;
    char q = svg[i++];
    // The value ends at the same kind of quote that opened it, so data-name='a "b" c' keeps its
    // double quotes.
    size_t end = svg.find(q, i);
    if (end == std::string_view::npos) break;
    attrs[name] = decode_entities(svg.substr(i, end - i));
    i = end + 1;
  }
  return attrs;
}

// --- variant tables -----------------------------------------------------------

std::string xml_escape(std::string_view s) {
  // Both kinds of quote are escaped, so a value can stand in an attribute whichever quote the
  // template uses around it.
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out += c;
    }
  }
  return out;
}

// {{key}} inserts the value escaped for XML; {{&key}} inserts it as markup.
std::string fill_template(std::string_view tpl, const std::map<std::string, std::string>& vars,
                          const std::string& where) {
  // Copies the text between placeholders and looks each key up in vars. Inserted values are not
  // scanned again, so a value containing "{{" comes out as plain text.
  std::string out;
  size_t i = 0;
  while (i < tpl.size()) {
    size_t open = tpl.find("{{", i);
    if (open == std::string_view::npos) break;
    size_t close = tpl.find("}}", open + 2);
    if (close == std::string_view::npos) throw BuildError(where + ": unclosed \"{{\"");
    out.append(tpl.substr(i, open - i));
    std::string key(tpl.substr(open + 2, close - open - 2));
    // Tested before the blanks are trimmed, so '&' must follow the braces directly: "{{& x }}"
    // inserts x as markup, while "{{ &x}}" looks for a key named "&x".
    bool raw = !key.empty() && key[0] == '&';
    if (raw) key.erase(0, 1);
    // For a key of blanks only, npos erases the whole string; on the next line npos + 1 wraps to
    // 0, which is harmless on an empty string.
    key.erase(0, key.find_first_not_of(" \t"));
    key.erase(key.find_last_not_of(" \t") + 1);
    auto it = vars.find(key);
    if (it == vars.end()) throw BuildError(where + ": no value for \"{{" + key + "}}\"");
    out += raw ? it->second : xml_escape(it->second);
    i = close + 2;
  }
  // The rest after the last placeholder, or the whole template when it has none.
  out.append(tpl.substr(i));
  return out;
}

// Numbers keep their JSON spelling, so 3 becomes "3" and 0.5 becomes "0.5". Booleans, null and
// nested values are refused.
std::map<std::string, std::string> string_map(const json& j, const std::string& where) {
  std::map<std::string, std::string> m;
  if (!j.is_object()) throw BuildError(where + ": \"vars\" must be an object");
  for (auto& [k, v] : j.items()) {
    if (v.is_string()) m[k] = v.get<std::string>();
    else if (v.is_number()) m[k] = v.dump();
    else throw BuildError(where + ": var \"" + k + "\" must be a string or number");
  }
  return m;
}

// --- sources ------------------------------------------------------------------

struct Source {
  // The id must be unique over the whole art folder, which run checks; two sprites may share a
  // name.
  std::string id, name;
  std::string origin;  // file (and variant) named in error messages
  // For a variant this is the template, not the table, so references resolve from where the
  // template lies.
  fs::path base;       // for relative references inside the SVG
  std::string svg;
  Settings settings;
  std::string page_group;  // which pages it packs into
};

std::string id_of(const fs::path& rel_no_ext) { return rel_no_ext.generic_string(); }

// "studio/hat/red" gives "studio/hat"; an id without a slash gives the empty group of the top
// folder.
std::string folder_of(const std::string& id) {
  size_t slash = id.rfind('/');
  return slash == std::string::npos ? std::string() : id.substr(0, slash);
}

// `*` matches any run of characters within one path step.
bool matches(std::string_view pattern, std::string_view text) {
  if (pattern.empty()) return text.empty();
  if (pattern[0] == '*') {
    for (size_t n = 0;; ++n) {
      if (matches(pattern.substr(1), text.substr(n))) return true;
      if (n == text.size() || text[n] == '/') return false;
    }
  }
  return !text.empty() && pattern[0] == text[0] && matches(pattern.substr(1), text.substr(1));
}

// A sprite packs with the others of its own folder ("studio/dressup-girl/dress"), unless the
// nearest art.json whose "page_groups" names it sends it to another group.
void assign_page_group(Source& s, const Folder& folder) {
  // A variant's id is the template's path plus its own id, so by default the variants of
  // "hats/hat.svg.in" share the group "hats/hat".
  s.page_group = folder_of(s.id);
  for (PageGroups* g : folder.page_groups) {
    std::string_view rel = s.id;
    if (!g->base.empty()) {
      // A variant's id follows its template, which may lie outside the folder of the table that
      // lists it, so the id need not start with this base. The added slash keeps "ui" from
      // claiming "ui2/ok".
      if (!rel.starts_with(g->base + "/")) continue;
      rel.remove_prefix(g->base.size() + 1);
    }
    // An index one past the last rule means that no rule has matched yet.
    size_t hit = g->rules.size();
    for (size_t i = 0; i < g->rules.size(); ++i) {
      // The scan goes on after a hit so that two matching patterns in one file are reported rather
      // than settled by their order. Between files there is no conflict: the nearest one wins.
      if (!matches(g->rules[i].first, rel)) continue;
      if (hit != g->rules.size())
        throw BuildError(display(g->file) + ": page groups \"" + g->rules[hit].first + "\" and \"" +
                         g->rules[i].first + "\" both name \"" + s.id + "\"");
      hit = i;
    }
    if (hit != g->rules.size()) {
      s.page_group = g->rules[hit].second;
      // Only the rule that decided is marked. A parent's rule whose matches are all taken by
      // nearer files stays unmarked, and run then refuses it.
      g->used[hit] = true;
      return;
    }
  }
}

// Callers run this after the folder's values are in place, so what the svg says about itself wins.
// Variants pass false for may_rename.
void apply_root_attributes(Source& s, bool may_rename) {
  auto attrs = root_attributes(s.svg);
  if (auto it = attrs.find("data-name"); it != attrs.end() && may_rename) s.name = it->second;
  if (auto it = attrs.find("data-scale"); it != attrs.end()) {
    s.settings.scale = parse_number(it->second, s.origin + ": data-scale");
    // Written as a negated comparison so that a NaN would be refused as well.
    if (!(s.settings.scale > 0)) throw BuildError(s.origin + ": data-scale must be positive");
  }
  if (auto it = attrs.find("data-ppu"); it != attrs.end()) {
    s.settings.ppu = parse_number(it->second, s.origin + ": data-ppu");
    if (!(s.settings.ppu > 0)) throw BuildError(s.origin + ": data-ppu must be positive");
  }
  if (auto it = attrs.find("data-pivot"); it != attrs.end()) {
    std::string v = it->second;
    // Commas become blanks, so "0.5,1" and "0.5 1" read alike. The extra word read below catches a
    // third value.
    std::replace(v.begin(), v.end(), ',', ' ');
    std::istringstream in(v);
    std::string x, y, extra;
    if (!(in >> x >> y) || (in >> extra))
      throw BuildError(s.origin + ": data-pivot must be \"x y\"");
    s.settings.pivot_x = parse_number(x, s.origin + ": data-pivot");
    s.settings.pivot_y = parse_number(y, s.origin + ": data-pivot");
  }
}

// Makes one Source for each variant by filling a shared template. Settings are layered, later ones
// winning: the folder, the table, the filled template's root attributes, then the variant's own
// pivot.
void add_variants(const fs::path& table_file, const fs::path& art_dir, const Folder& folder,
                  std::vector<Source>& out) {
  json t = read_json(table_file);
  const std::string where = display(table_file);
  // contains() comes before the lookup because operator[] on a non-const json object would insert
  // a missing key as null.
  if (!t.is_object() || !t.contains("template") || !t["template"].is_string())
    throw BuildError(where + ": needs \"template\": \"file.svg.in\"");
  if (!t.contains("variants") || !t["variants"].is_array())
    throw BuildError(where + ": needs \"variants\": [...]");
  for (auto& [key, v] : t.items())
    if (key != "template" && key != "variants" && key != "vars" && key != "scale" &&
        key != "ppu" && key != "pivot")
      throw BuildError(where + ": unknown key \"" + key + "\"");

  fs::path tpl_file = (table_file.parent_path() / t["template"].get<std::string>()).lexically_normal();
  // Ids are paths below the art folder, so the template needs one. A first step of ".." means it
  // lies outside, and an empty result means no relative path exists.
  fs::path tpl_rel = tpl_file.lexically_relative(art_dir);
  if (tpl_rel.empty() || *tpl_rel.begin() == "..")
    throw BuildError(where + ": template must lie inside " + display(art_dir));
  // The template's path without its extension starts every id: "hats/hat.svg.in" with variant
  // "red" gives "hats/hat/red". A template with some other extension keeps it in the id.
  std::string family = tpl_rel.generic_string();
  for (std::string_view ext : {".svg.in", ".svg"})
    if (family.size() > ext.size() && family.ends_with(ext)) {
      family.resize(family.size() - ext.size());
      break;
    }
  const std::string tpl = read_text(tpl_file);

  Settings settings = folder.settings;
  for (const char* key : {"scale", "ppu", "pivot"})
    if (t.contains(key)) apply_settings(settings, t[key], table_file, key);
  std::map<std::string, std::string> defaults;
  if (t.contains("vars")) defaults = string_map(t["vars"], where);

  size_t index = 0;
  for (const json& v : t["variants"]) {
    // Messages go by position, counted from 0, until the variant's id is known.
    std::string vwhere = where + ": variant " + std::to_string(index++);
    if (!v.is_object()) throw BuildError(vwhere + ": expected an object");
    for (auto& [key, _] : v.items())
      if (key != "name" && key != "id" && key != "vars" && key != "pivot")
        throw BuildError(vwhere + ": unknown key \"" + key + "\"");
    // An empty result can only mean that the key is absent, because an empty string in the table
    // is an error.
    auto text = [&](const char* key) -> std::string {
      if (!v.contains(key)) return {};
      if (!v[key].is_string() || v[key].get<std::string>().empty())
        throw BuildError(vwhere + ": \"" + key + "\" must be a non-empty string");
      return v[key].get<std::string>();
    };
    std::string name = text("name"), vid = text("id");
    if (name.empty() && vid.empty()) throw BuildError(vwhere + ": needs \"name\" or \"id\"");
    // Either one stands in for the other. The name is also subject to the slash check below when
    // it serves as the id, since a slash would add a folder step and so change the default page
    // group.
    if (name.empty()) name = vid;
    if (vid.empty()) vid = name;
    if (vid.find('/') != std::string::npos) throw BuildError(vwhere + ": id must not contain '/'");
    vwhere = where + ": variant \"" + vid + "\"";

    // Begins with the table's defaults, which the variant's own vars overwrite.
    auto vars = defaults;
    if (v.contains("vars"))
      for (auto& [k, val] : string_map(v["vars"], vwhere)) vars[k] = val;
    // emplace leaves an existing entry alone, so a "name" or "id" given in vars wins over the
    // variant's own.
    vars.emplace("name", name);
    vars.emplace("id", vid);

    Source s;
    s.id = family + "/" + vid;
    s.name = name;
    s.origin = vwhere;
    s.base = tpl_file;
    s.svg = fill_template(tpl, vars, vwhere + ", template " + display(tpl_file));
    s.settings = settings;
    // Runs on the filled text, so a template can take its data-scale or data-pivot from a
    // variable.
    apply_root_attributes(s, false);  // the table names its variants
    if (v.contains("pivot"))
      std::tie(s.settings.pivot_x, s.settings.pivot_y) = pivot_pair(v["pivot"], table_file, "pivot");
    assign_page_group(s, folder);
    out.push_back(std::move(s));
  }
}

// Walks the art tree depth first. A folder's art.json is read before its entries, because files
// and subfolders both build on the result.
void collect(const fs::path& art_dir, const fs::path& dir, const Folder& parent, std::vector<Source>& out,
             std::vector<std::unique_ptr<PageGroups>>& page_groups) {
  // The top folder is handled apart because its path relative to itself would be ".", not the
  // empty base that assign_page_group expects.
  const std::string rel_dir = dir == art_dir ? std::string() : dir.lexically_relative(art_dir).generic_string();
  Folder folder = read_folder(dir / "art.json", rel_dir, parent, page_groups);
  std::vector<fs::path> entries;
  for (const auto& e : fs::directory_iterator(dir)) entries.push_back(e.path());
  // The directory iterator gives no fixed order; sorting makes the first error reported the same
  // on every run.
  std::sort(entries.begin(), entries.end());
  for (const fs::path& p : entries) {
    const std::string fname = p.filename().string();
    if (fs::is_directory(p)) {
      collect(art_dir, p, folder, out, page_groups);
    } else if (fname.ends_with(".variants.json")) {
      // The table names its template itself. A ".svg.in" file has the extension ".in", so the walk
      // does not also take it as a sprite.
      add_variants(p, art_dir, folder, out);
    } else if (p.extension() == ".svg") {
      const std::string stem = p.stem().string();
      Source s;
      s.id = id_of(p.lexically_relative(art_dir).replace_extension());
      // The name is settled in three steps: the file's stem, the folder's "names" entry over it,
      // and data-name in the svg over both.
      s.name = folder.names.count(stem) ? folder.names.at(stem) : stem;
      s.origin = display(p);
      s.base = p;
      s.svg = read_text(p);
      s.settings = folder.settings;
      // Set before the root attributes are applied, so a data-pivot in the svg overrides the
      // folder's entry.
      if (auto it = folder.pivots.find(stem); it != folder.pivots.end())
        std::tie(s.settings.pivot_x, s.settings.pivot_y) = it->second;
      apply_root_attributes(s, true);
      assign_page_group(s, folder);
      out.push_back(std::move(s));
    }
  }
  // names for files that are not there are almost always typos
  for (auto& [stem, _] : folder.names)
    if (!fs::exists(dir / (stem + ".svg")))
      throw BuildError(display(dir / "art.json") + ": \"names\" lists \"" + stem +
                       "\" but there is no " + stem + ".svg");
}

// --- words in the art -----------------------------------------------------------
// The game speaks several languages (assets/text/<code>.json: the English text is its own id).
// Art drawn with words is built once more for each language whose words differ, as
// "<id>@<code>" with the same name; the engine shows the variant of the language in use.

using Table = tools::LanguageTable;

bool has_letters(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || (static_cast<unsigned char>(c) & 0x80);
  });
}

// Width in em of `text` in the game's bold rounded font, as librsvg draws it (ink, not advance).
double ink_width_em(const std::string& text) {
  constexpr double kSize = 100;
  const int w = int(kSize * (double(text.size()) * 0.9 + 2)), h = int(kSize * 1.6);
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
                    std::to_string(h) + "\"><text x=\"" + std::to_string(int(kSize / 2)) + "\" y=\"" +
                    std::to_string(int(kSize * 1.15)) +
                    "\" font-family=\"Quicksand\" font-weight=\"bold\" font-size=\"100\">" + xml_escape(text) +
                    "</text></svg>";
  GError* err = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), gsize(svg.size()), &err);
  if (!handle) {
    std::string msg = err ? err->message : "unknown error";
    g_clear_error(&err);
    throw BuildError("measuring \"" + text + "\": " + msg);
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, double(w), double(h)};
  rsvg_handle_render_document(handle, cr, &viewport, nullptr);
  cairo_destroy(cr);
  g_object_unref(handle);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  int x0 = w, x1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (data[size_t(y) * stride + size_t(x) * 4 + 3]) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
      }
  cairo_surface_destroy(surface);
  return x1 < x0 ? 0 : double(x1 - x0 + 1) / kSize;
}

struct Measured {
  // per language, English -> em width of what that language shows for it
  std::vector<std::map<std::string, double>> widths;
  double of(size_t lang, const std::string& english) const {
    auto it = widths[lang].find(english);
    return it == widths[lang].end() ? 0 : it->second;
  }
};

Measured measure_tables(const std::vector<Table>& tables, unsigned jobs) {
  struct Job { size_t lang; std::string english, shown; double em = 0; };
  std::vector<Job> todo;
  for (size_t l = 0; l < tables.size(); ++l)
    for (auto& [english, _] : tables[0].texts) {
      auto it = tables[l].texts.find(english);
      todo.push_back({l, english, it == tables[l].texts.end() ? english : it->second});
    }
  tools::parallel_for(todo.size(), jobs, [&](size_t i) {
    std::string shown = todo[i].shown;
    // "{n}" stands for a number of a few digits
    for (size_t at; (at = shown.find("{n}")) != std::string::npos;) shown.replace(at, 3, "000");
    todo[i].em = ink_width_em(shown);
  });
  Measured m;
  m.widths.resize(tables.size());
  for (const Job& j : todo) m.widths[j.lang][j.english] = j.em;
  return m;
}

// Every letter of every table must be in the game's font: a missing one would be drawn in another
// font, or as a box.
void check_font_covers(const std::vector<Table>& tables) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Quicksand:bold"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* font = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  FcChar8* family = nullptr;
  FcCharSet* chars = nullptr;
  if (!font || FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch ||
      std::string(reinterpret_cast<char*>(family)) != "Quicksand" ||
      FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) != FcResultMatch) {
    if (font) FcPatternDestroy(font);
    throw BuildError("the game's font Quicksand is not installed (Debian: fonts-quicksand)");
  }
  std::string missing;
  for (const Table& t : tables)
    for (auto& [english, text] : t.texts) {
      const auto* p = reinterpret_cast<const FcChar8*>(text.data());
      int left = int(text.size());
      while (left > 0) {
        FcChar32 c;
        int n = FcUtf8ToUcs4(p, &c, left);
        if (n <= 0) {
          missing += "\n  " + t.code + ": \"" + english + "\" is not UTF-8";
          break;
        }
        if (c > ' ' && !FcCharSetHasChar(chars, c))
          missing += "\n  " + t.code + ": U+" + [&] { char b[16]; std::snprintf(b, sizeof b, "%04X", unsigned(c)); return std::string(b); }() +
                     " in \"" + text + "\"";
        p += n;
        left -= n;
      }
    }
  FcPatternDestroy(font);
  if (!missing.empty()) throw BuildError("the game's font has no letter for:" + missing);
}

// Whether the element at `at` lies in a <g> with a transform, whose units the canvas does not give.
bool inside_transformed_group(const std::string& svg, size_t at) {
  std::vector<bool> open;
  for (size_t i = 0; (i = svg.find('<', i)) != std::string::npos && i < at; ++i) {
    if (svg.compare(i, 4, "</g>") == 0) {
      if (!open.empty()) open.pop_back();
    } else if (svg.compare(i, 2, "<g") == 0 && i + 2 < svg.size() && (svg[i + 2] == ' ' || svg[i + 2] == '>')) {
      size_t end = svg.find('>', i);
      bool transformed = svg.substr(i, end - i).find("transform") != std::string::npos;
      if (end != std::string::npos && svg[end - 1] != '/') open.push_back(transformed);
    }
  }
  return std::find(open.begin(), open.end(), true) != open.end();
}

// The translated copy of `svg` for table `lang`, or nothing when no word of it changes. Each text
// keeps the room the English one had: a longer translation is drawn smaller to fit, and one that
// would have to shrink below kLeast of its size is refused.
std::optional<std::string> translate_svg(const Source& s, const std::vector<Table>& tables, size_t lang,
                                         const Measured& measured) {
  constexpr double kLeast = 0.6;
  const Table& en = tables[0];
  const Table& to = tables[lang];
  auto root = root_attributes(s.svg);
  double vb_x = 0, vb_w = 0;
  if (auto vb = root.find("viewBox"); vb != root.end()) {
    std::string v = vb->second;
    std::replace(v.begin(), v.end(), ',', ' ');
    std::istringstream in(v);
    double y = 0;
    in >> vb_x >> y >> vb_w;
  } else if (auto w = root.find("width"); w != root.end()) {
    vb_w = std::atof(w->second.c_str());
  }
  std::string out;
  bool changed = false;
  size_t i = 0;
  for (size_t open; (open = s.svg.find("<text", i)) != std::string::npos;) {
    size_t tag_end = s.svg.find('>', open);
    size_t close = s.svg.find("</text>", tag_end);
    if (tag_end == std::string::npos || close == std::string::npos) break;
    std::string inner = s.svg.substr(tag_end + 1, close - tag_end - 1);
    std::string start = s.svg.substr(open, tag_end + 1 - open);
    out += s.svg.substr(i, open - i);
    i = close;
    std::string english = decode_entities(inner);
    if (inner.find('<') != std::string::npos || !has_letters(english)) {
      out += start + inner;
      continue;
    }
    if (!en.texts.count(english))
      throw BuildError(s.origin + ": the words \"" + english + "\" are not in the English table (assets/text/en.json)");
    auto tr = to.texts.find(english);
    if (tr == to.texts.end() || tr->second == english) {
      out += start + inner;
      continue;
    }
    changed = true;
    auto attrs = root_attributes(start);
    double size = attrs.count("font-size") ? std::atof(attrs["font-size"].c_str()) : 16;
    double stroke = attrs.count("stroke-width") ? std::atof(attrs["stroke-width"].c_str()) : 0;
    double x = attrs.count("x") ? std::atof(attrs["x"].c_str()) : 0;
    std::string anchor = attrs.count("text-anchor") ? attrs["text-anchor"] : "start";
    // the room: what the canvas leaves around the anchor, never less than the English took
    double margin = stroke + 0.07 * vb_w;
    double room = anchor == "middle" ? 2 * std::min(x - vb_x, vb_x + vb_w - x) - 2 * margin
                  : anchor == "end"  ? x - vb_x - margin
                                     : vb_x + vb_w - x - margin;
    bool in_group = inside_transformed_group(s.svg, open);
    double english_px = measured.of(0, english) * size + stroke;
    if (in_group || !(vb_w > 0)) room = english_px * 1.15;
    room = std::max(room, english_px);
    // art that shares the line with a picture says how wide its words may be
    if (attrs.count("data-room")) room = std::atof(attrs["data-room"].c_str());
    double shown_px = measured.of(lang, english) * size + stroke;
    double fit = shown_px > room ? room / shown_px : 1.0;
    if (fit < kLeast)
      throw BuildError(s.origin + ": the " + to.name + " words \"" + tr->second + "\" are too long for their art (" +
                       std::to_string(int(shown_px)) + " units where " + std::to_string(int(room)) +
                       " fit); shorten them in assets/text/" + to.code + ".json");
    if (fit < 1.0) {
      auto set_attr = [&](const std::string& name, double value) {
        char b[32];
        std::snprintf(b, sizeof b, "%.1f", value);
        size_t at = start.find(" " + name + "=\"");
        if (at == std::string::npos) return;
        size_t v = at + name.size() + 3, e = start.find('"', v);
        start.replace(v, e - v, b);
      };
      set_attr("font-size", size * fit);
      set_attr("stroke-width", stroke * fit);
    }
    out += start + xml_escape(tr->second);
  }
  if (!changed) return std::nullopt;
  out += s.svg.substr(i);
  return out;
}

void add_language_variants(std::vector<Source>& sources, const std::vector<Table>& tables, const Measured& measured) {
  const size_t authored = sources.size();
  for (size_t i = 0; i < authored; ++i) {
    if (sources[i].svg.find("<text") == std::string::npos || sources[i].id.ends_with("~beyond")) continue;
    for (size_t l = 1; l < tables.size(); ++l) {
      auto svg = translate_svg(sources[i], tables, l, measured);
      if (!svg) continue;
      Source v = sources[i];
      v.id += "@" + tables[l].code;
      v.origin += " (" + tables[l].code + ")";
      v.svg = std::move(*svg);
      std::string code = tables[l].code;
      for (char& c : code) c = char(std::tolower(static_cast<unsigned char>(c)));
      v.page_group = (v.page_group.empty() ? "" : v.page_group + "/") + "lang-" + code;
      sources.push_back(std::move(v));
    }
  }
  // English art alone still needs its words in the table, which translate_svg checks.
  if (tables.size() == 1)
    for (size_t i = 0; i < authored; ++i)
      if (sources[i].svg.find("<text") != std::string::npos && !sources[i].id.ends_with("~beyond"))
        translate_svg(sources[i], tables, 0, measured);
}

// A background marked data-beyond="plain" is built a second time as "<id>~beyond", what the bars of
// a window of another shape show mirrored: its plain layers alone (everything of class "detail" and
// all words left out, so nothing reads backwards there) at a quarter of its raster scale, the same
// size in the world.
constexpr double kBeyondScale = 0.25;

void add_beyond_variants(std::vector<Source>& sources) {
  const size_t authored = sources.size();
  for (size_t i = 0; i < authored; ++i) {
    auto attrs = root_attributes(sources[i].svg);
    auto it = attrs.find("data-beyond");
    if (it == attrs.end()) continue;
    if (it->second != "plain") throw BuildError(sources[i].origin + ": data-beyond must be \"plain\"");
    Source v = sources[i];
    v.id += "~beyond";
    v.name += "~beyond";
    v.origin += " (beyond)";
    v.settings.scale *= kBeyondScale;
    size_t open = v.svg.find("<svg");
    size_t end = open == std::string::npos ? open : v.svg.find('>', open);
    if (end == std::string::npos) throw BuildError(sources[i].origin + ": no <svg> element");
    v.svg.insert(end + 1, "<style>.detail, text { display: none }</style>");
    sources.push_back(std::move(v));
  }
}

// The tables the game reads, with the measured widths that its scene check holds labels to.
void write_tables(const fs::path& dir, const std::vector<Table>& tables, const Measured& measured) {
  fs::create_directories(dir);
  for (size_t l = 0; l < tables.size(); ++l) {
    nlohmann::ordered_json j;
    j["code"] = tables[l].code;
    j["name"] = tables[l].name;
    j["texts"] = tables[l].texts;
    j["widths"] = json::object();
    for (auto& [english, em] : measured.widths[l]) j["widths"][english] = std::round(em * 1000) / 1000;
    tools::write_file_atomically(dir / (tables[l].code + ".json"), j.dump(1) + "\n");
  }
}

// --- rasterising --------------------------------------------------------------

struct Sprite {
  // Points into run's vector of sources, which must not change size or order once the sprites
  // exist.
  const Source* src = nullptr;
  int width = 0, height = 0;            // untrimmed canvas
  // The kept rectangle inside the canvas: its top-left corner and its size, in pixels.
  int trim_x = 0, trim_y = 0, w = 0, h = 0;
  std::vector<uint32_t> pixels;         // trimmed, premultiplied ARGB32, w*h
  // The page's index in the list that pack returns, -1 until packed, and the sprite's top-left
  // corner on that page.
  int atlas = -1, x = 0, y = 0;
};

// Renders one svg and keeps only the part that shows. Runs on several threads at once, so it may
// write to its own Sprite only; the Source is just read.
void rasterise(Sprite& sp) {
  const Source& s = *sp.src;
  GError* err = nullptr;
  // The stream reads straight from the string without copying it, so the Source must stay
  // unchanged while the handle loads.
  GInputStream* stream = g_memory_input_stream_new_from_data(s.svg.data(), gssize(s.svg.size()), nullptr);
  GFile* base = g_file_new_for_path(s.base.c_str());
  RsvgHandle* handle = rsvg_handle_new_from_stream_sync(stream, base, RSVG_HANDLE_FLAGS_NONE, nullptr, &err);
  g_object_unref(stream);
  g_object_unref(base);
  if (!handle) {
    // Copied before the error is cleared, because the GError owns the text.
    std::string msg = err ? err->message : "unknown error";
    g_clear_error(&err);
    throw BuildError(s.origin + ": " + msg);
  }
  // Releases the handle on each path out of the function, including the throws below.
  struct HandleGuard { RsvgHandle* h; ~HandleGuard() { g_object_unref(h); } } guard{handle};
  // Fixes the size of physical units: at 96 dpi a width of 25.4mm is 96 pixels.
  rsvg_handle_set_dpi(handle, 96.0);

  gboolean has_w = false, has_h = false, has_vb = false;
  RsvgLength lw{}, lh{};
  RsvgRectangle vb{};
  rsvg_handle_get_intrinsic_dimensions(handle, &has_w, &lw, &has_h, &lh, &has_vb, &vb);
  double uw = 0, uh = 0;
  // The viewBox wins over width and height: width="200" with a viewBox 100 wide counts as 100 user
  // units, and the scale alone decides the pixels.
  if (has_vb) {
    uw = vb.width;
    uh = vb.height;
  } else if (!rsvg_handle_get_intrinsic_size_in_pixels(handle, &uw, &uh)) {
    throw BuildError(s.origin + ": give the svg a viewBox (or width and height) so its size is known");
  }
  // Rounds up so no part of the art is lost, with a little slack for floating point: 100 * 1.1
  // comes out just above 110 and must give 110, not 111.
  auto px = [](double v) { return int(std::ceil(v - 1e-6)); };
  sp.width = px(uw * s.settings.scale);
  sp.height = px(uh * s.settings.scale);
  if (sp.width <= 0 || sp.height <= 0) throw BuildError(s.origin + ": the svg has no area");
  // At this limit a square canvas already takes 16384 * 16384 * 4 bytes, which is 1 GiB, and
  // several may be rendered at once.
  if (sp.width > 16384 || sp.height > 16384) throw BuildError(s.origin + ": canvas is too large");

  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, sp.width, sp.height);
  cairo_t* cr = cairo_create(surface);
  RsvgRectangle viewport{0, 0, double(sp.width), double(sp.height)};
  gboolean ok = rsvg_handle_render_document(handle, cr, &viewport, &err);
  cairo_destroy(cr);
  if (!ok) {
    std::string msg = err ? err->message : "render failed";
    g_clear_error(&err);
    // The guard covers only the handle, so the surface has to be released by hand before the
    // throw.
    cairo_surface_destroy(surface);
    throw BuildError(s.origin + ": " + msg);
  }
  // Cairo requires a flush before the pixels are read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Rows are stride bytes apart, which may be more than width * 4. memcpy reads the pixel without
  // assuming anything about alignment.
  auto at = [&](int x, int y) {
    uint32_t v;
    std::memcpy(&v, data + size_t(y) * stride + size_t(x) * 4, 4);
    return v;
  };

  // The bounds start inside out, so the first visible pixel sets all four. If x1 is still -1
  // afterwards, no pixel had any alpha, which is the top byte of an ARGB32 value.
  int x0 = sp.width, y0 = sp.height, x1 = -1, y1 = -1;
  for (int y = 0; y < sp.height; ++y)
    for (int x = 0; x < sp.width; ++x)
      if (at(x, y) >> 24) {
        x0 = std::min(x0, x); x1 = std::max(x1, x);
        y0 = std::min(y0, y); y1 = std::max(y1, y);
      }
  if (x1 < 0) {
    x0 = y0 = x1 = y1 = 0;  // fully transparent: one clear pixel
  } else {
    // one clear pixel around the art so filtering never cuts its edge
    x0 = std::max(0, x0 - 1); y0 = std::max(0, y0 - 1);
    // Clamped to the canvas, so art that touches its edge gets no clear pixel on that side. Art in
    // columns 10 to 19 of a 64 pixel canvas keeps 9 to 20, and w is 12.
    x1 = std::min(sp.width - 1, x1 + 1); y1 = std::min(sp.height - 1, y1 + 1);
  }
  sp.trim_x = x0; sp.trim_y = y0;
  sp.w = x1 - x0 + 1; sp.h = y1 - y0 + 1;
  // The kept pixels are stored row after row without padding, so row y starts at y * w;
  // write_atlas relies on that.
  sp.pixels.resize(size_t(sp.w) * sp.h);
  for (int y = 0; y < sp.h; ++y)
    for (int x = 0; x < sp.w; ++x) sp.pixels[size_t(y) * sp.w + x] = at(x0 + x, y0 + y);
  cairo_surface_destroy(surface);
}

// --- packing ------------------------------------------------------------------

// Clear pixels between neighbours in an atlas: three, so that a page held at half size (each pixel
// a 2x2 of the page) never blends a sprite's edge with its neighbour's.
constexpr int kGap = 3;

// Packs `todo` into one square of side `size`; returns the indices that fit.
std::vector<size_t> pack_into(std::vector<Sprite>& sprites, const std::vector<size_t>& todo, int size) {
  std::vector<stbrp_rect> rects(todo.size());
  for (size_t i = 0; i < todo.size(); ++i) {
    rects[i].id = int(i);
    // The gap is added to the right and bottom of each sprite, and the target is larger by the
    // same amount, so none is wasted at the page's edge: a sprite 256 wide still fits a 256 page,
    // as 259 in 259.
    rects[i].w = sprites[todo[i]].w + kGap;
    rects[i].h = sprites[todo[i]].h + kGap;
  }
  // stb_rect_pack needs at least as many nodes as the target is wide to pack at full precision.
  std::vector<stbrp_node> nodes(size_t(size) + kGap);
  stbrp_context ctx;
  stbrp_init_target(&ctx, size + kGap, size + kGap, nodes.data(), int(nodes.size()));
  stbrp_pack_rects(&ctx, rects.data(), int(rects.size()));
  std::vector<size_t> placed;
  for (auto& r : rects)
    if (r.was_packed) {
      Sprite& sp = sprites[todo[size_t(r.id)]];
      // Written even when pack_group drops this attempt and tries a larger square; the attempt
      // that counts overwrites the position.
      sp.x = r.x;
      sp.y = r.y;
      placed.push_back(todo[size_t(r.id)]);
    }
  return placed;
}

struct Atlas {
  std::string file;
  int w = 0, h = 0;
};

// Group "studio/hats", page 0, gives "atlas-studio-hats-0.png"; the empty group gives
// "atlas0.png". run removes stale pages by the "atlas" start and ".png" end, so new names must
// keep both.
std::string atlas_file(const std::string& group, size_t page) {
  std::string name = group;
  std::replace(name.begin(), name.end(), '/', '-');
  return group.empty() ? "atlas" + std::to_string(page) + ".png"
                       : "atlas-" + name + "-" + std::to_string(page) + ".png";
}

// A page is only as large as what it holds (to a multiple of 4): every pixel of it is decoded and
// kept while a scene shows it, and a power-of-two page would be up to four times that.
int fit_page(int v) { return (v + 3) / 4 * 4; }

// Packs the sprites `members` (sorted) into pages of `group` of at most `page_size` a side, appended to
// `atlases`; sets atlas/x/y. A sprite larger than that has a page of its own.
void pack_group(std::vector<Sprite>& sprites, const std::vector<size_t>& members, const std::string& group,
                int page_size, std::vector<Atlas>& atlases) {
  // Both lists stay in ascending order because members is; the set_difference below depends on it.
  std::vector<size_t> todo, alone;
  for (size_t i : members)
    (sprites[i].w > page_size || sprites[i].h > page_size ? alone : todo).push_back(i);
  // Shared pages and single-sprite pages use one counter, so their file names cannot clash within
  // the group.
  size_t page = 0;
  while (!todo.empty()) {
    // the smallest square that holds everything left, else a full one
    std::vector<size_t> placed;
    // Doubles up to the limit: with a page size of 700 it tries 256, 512 and then 700.
    for (int size = std::min(256, page_size);; size = std::min(size * 2, page_size)) {
      placed = pack_into(sprites, todo, size);
      if (placed.size() == todo.size() || size == page_size) break;
    }
    if (placed.empty()) throw BuildError("internal: packing made no progress");
    int aw = 1, ah = 1;
    for (size_t i : placed) {
      // The page is appended after this loop, so the current size of atlases is the index it will
      // get.
      sprites[i].atlas = int(atlases.size());
      aw = std::max(aw, sprites[i].x + sprites[i].w);
      ah = std::max(ah, sprites[i].y + sprites[i].h);
    }
    // Cropped to the sprites' real extent, gaps not counted: 301 by 120 becomes 304 by 120.
    atlases.push_back({atlas_file(group, page++), fit_page(aw), fit_page(ah)});
    std::vector<size_t> rest;
    // set_difference needs both ranges sorted. Placed comes in the packer's order, so the comma
    // expression sorts it just before its begin is taken.
    std::set_difference(todo.begin(), todo.end(), (std::sort(placed.begin(), placed.end()), placed.begin()),
                        placed.end(), std::back_inserter(rest));
    todo = std::move(rest);
  }
  for (size_t i : alone) {
    Sprite& sp = sprites[i];
    sp.atlas = int(atlases.size());
    sp.x = sp.y = 0;
    atlases.push_back({atlas_file(group, page++), fit_page(sp.w), fit_page(sp.h)});
  }
}

// Returns the atlases, group by group; sets atlas/x/y of every sprite.
std::vector<Atlas> pack(std::vector<Sprite>& sprites, int max_size, int page_size) {
  // Tests the trimmed size, so a large canvas with little art on it can still pass.
  for (const Sprite& sp : sprites)
    if (sp.w > max_size || sp.h > max_size)
      throw BuildError(sp.src->origin + ": trimmed art is " + std::to_string(sp.w) + "x" +
                       std::to_string(sp.h) + " px, more than the atlas size " +
                       std::to_string(max_size));
  // The map orders the groups by name, and the indices within a group ascend because the sprites
  // come sorted by id. The same art therefore gives the same pages.
  std::map<std::string, std::vector<size_t>> groups;
  for (size_t i = 0; i < sprites.size(); ++i) groups[sprites[i].src->page_group].push_back(i);
  // "a/b" and "a-b" would write the same file
  std::map<std::string, std::string> files;
  for (auto& [group, _] : groups)
    if (auto [it, fresh] = files.emplace(atlas_file(group, 0), group); !fresh)
      throw BuildError("page groups \"" + it->second + "\" and \"" + group + "\" both make " + it->first +
                       ": rename a folder or give one a page group");
  std::vector<Atlas> atlases;
  for (auto& [group, members] : groups)
    pack_group(sprites, members, group, std::min(page_size, max_size), atlases);
  return atlases;
}

// --- output -------------------------------------------------------------------

// A sprite's pixels as straight RGBA, each fully clear pixel next to its art given the colour of
// its opaque neighbours (kBleed pixels out; with the edge repeated into the gap, the two pixels a
// page held at half size blends): a sprite drawn scaled blends its edge with its clear border, and
// a clear black border would show as a dark fringe. Further out stays clear black, which packs
// smaller.
constexpr int kBleed = 1;

std::vector<uint8_t> straight_rgba(const Sprite& sp) {
  std::vector<uint8_t> out(size_t(sp.w) * sp.h * 4, 0);
  std::vector<uint8_t> known(size_t(sp.w) * sp.h, 0);
  for (size_t i = 0; i < known.size(); ++i) {
    const uint32_t v = sp.pixels[i];
    const unsigned a = v >> 24;
    if (!a) continue;
    const unsigned c[3] = {(v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF};
    for (int k = 0; k < 3; ++k) out[i * 4 + size_t(k)] = uint8_t(std::min(255u, (c[k] * 255 + a / 2) / a));
    out[i * 4 + 3] = uint8_t(a);
    known[i] = 1;
  }
  for (int pass = 0; pass < kBleed; ++pass) {
    std::vector<uint8_t> next = known;
    bool grew = false;
    for (int y = 0; y < sp.h; ++y)
      for (int x = 0; x < sp.w; ++x) {
        const size_t i = size_t(y) * sp.w + x;
        if (known[i]) continue;
        unsigned sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= sp.w || ny >= sp.h) continue;
            const size_t j = size_t(ny) * sp.w + nx;
            if (!known[j]) continue;
            for (int k = 0; k < 3; ++k) sum[k] += out[j * 4 + size_t(k)];
            ++n;
          }
        if (!n) continue;
        for (int k = 0; k < 3; ++k) out[i * 4 + size_t(k)] = uint8_t((sum[k] + n / 2) / n);
        next[i] = 2;  // coloured now, still clear
        grew = true;
      }
    known = std::move(next);
    if (!grew) break;
  }
  return out;
}

// Pages are written as straight-alpha RGBA (cairo's own writer would turn every clear pixel
// black). Each sprite's edge pixels are repeated one pixel out into the gap around it, so a
// sprite whose edge is opaque (a background, a stretched strip) is sampled at its edge as itself,
// never half blended with the clear page: no seam where a background meets its mirror image.
void write_atlas(const fs::path& file, int w, int h, const std::vector<Sprite>& sprites, int index) {
  std::vector<uint8_t> page(size_t(w) * h * 4, 0);
  for (const Sprite& sp : sprites) {
    if (sp.atlas != index) continue;
    const std::vector<uint8_t> rgba = straight_rgba(sp);
    for (int y = -1; y <= sp.h; ++y)
      for (int x = -1; x <= sp.w; ++x) {
        const int px = sp.x + x, py = sp.y + y;
        if (px < 0 || py < 0 || px >= w || py >= h) continue;
        const int sx = std::clamp(x, 0, sp.w - 1), sy = std::clamp(y, 0, sp.h - 1);
        std::memcpy(&page[(size_t(py) * w + px) * 4], &rgba[(size_t(sy) * sp.w + sx) * 4], 4);
      }
  }
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) throw BuildError(display(file) + ": cannot be written");
  struct Closer { std::FILE* f; ~Closer() { std::fclose(f); } } closer{out};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw BuildError(display(file) + ": out of memory");
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw BuildError(display(file) + ": the page could not be written");
  }
  png_init_io(png, out);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) png_write_row(png, &page[size_t(y) * w * 4]);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
}

// Whole numbers are written without a fraction, 100 rather than 100.0; the bound keeps the cast
// within range. 0.5 stays as it is.
json number(double v) {
  if (v == std::floor(v) && std::fabs(v) < 1e9) return json(static_cast<long long>(v));
  return json(v);
}

void write_manifest(const fs::path& file, const std::vector<Sprite>& sprites, const std::vector<Atlas>& pages) {
  json atlases = json::array();
  // The order matters: a sprite's "atlas" value is an index into this array.
  for (const Atlas& a : pages) atlases.push_back(a.file);
  std::string text = "{\"version\":1,\n\"atlases\":" + atlases.dump() + ",\n\"sprites\":[";
  for (size_t i = 0; i < sprites.size(); ++i) {
    const Sprite& sp = sprites[i];
    const Settings& s = sp.src->settings;
    // Keeps the keys in the order they are set here, where plain json would sort them.
    nlohmann::ordered_json j;
    j["id"] = sp.src->id;
    j["name"] = sp.src->name;
    j["atlas"] = sp.atlas;
    j["rect"] = {sp.x, sp.y, sp.w, sp.h};
    j["trim"] = {sp.trim_x, sp.trim_y};
    j["size"] = {sp.width, sp.height};
    j["pivot"] = {number(s.pivot_x), number(s.pivot_y)};
    j["ppu"] = number(s.ppu * s.scale);  // world size stays put when the raster scale changes
    text += (i ? ",\n" : "\n") + j.dump();
  }
  text += "\n]}\n";
  tools::write_file_atomically(file, text);
}

int run(int argc, char** argv) {
  int max_size = 2048;
  // Each page a scene shows is decoded whole, so smaller pages cost less memory for a few more
  // texture switches a frame.
  int page_size = 1024;
  unsigned jobs = tools::default_jobs(8);
  std::vector<std::string> pos;
  fs::path texts_dir;  // the language tables; none: English art only
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--texts" && i + 1 < argc) {
      texts_dir = argv[++i];
    } else if ((a == "--max-size" || a == "--page-size" || a == "--jobs") && i + 1 < argc) {
      int v = int(parse_number(argv[++i], a));
      if (v < 1) throw BuildError(a + " must be at least 1");
      if (a == "--jobs") jobs = unsigned(v);
      else (a == "--max-size" ? max_size : page_size) = v;
    } else if (a.starts_with("--")) {
      throw BuildError("unknown option " + a);
    } else {
      pos.push_back(a);
    }
  }
  if (pos.size() != 2) {
    std::cerr << "usage: asset_builder [--max-size N] [--page-size N] [--jobs N] [--texts DIR] ART_DIR OUT_DIR\n";
    return 2;
  }
  const fs::path art_dir = fs::path(pos[0]).lexically_normal();
  const fs::path out_dir = pos[1];
  if (!fs::is_directory(art_dir)) throw BuildError(display(art_dir) + ": not a folder");

  std::vector<Source> sources;
  std::vector<std::unique_ptr<PageGroups>> page_groups;
  collect(art_dir, art_dir, Folder{}, sources, page_groups);
  // page groups for sprites that are not there are almost always typos
  for (const auto& g : page_groups)
    for (size_t i = 0; i < g->rules.size(); ++i)
      if (!g->used[i])
        throw BuildError(display(g->file) + ": \"page_groups\" lists \"" + g->rules[i].first +
                         "\" but no sprite there matches it");
  add_beyond_variants(sources);
  std::optional<std::vector<Table>> tables;
  std::optional<Measured> measured;
  if (!texts_dir.empty()) {
    tables = tools::read_language_tables(texts_dir);
    check_font_covers(*tables);
    measured = measure_tables(*tables, jobs);
    add_language_variants(sources, *tables, *measured);
  }
  std::sort(sources.begin(), sources.end(), [](const Source& a, const Source& b) { return a.id < b.id; });
  for (size_t i = 1; i < sources.size(); ++i)
    if (sources[i].id == sources[i - 1].id)
      throw BuildError("sprite id \"" + sources[i].id + "\" is made by both " + sources[i - 1].origin +
                       " and " + sources[i].origin);

  std::vector<Sprite> sprites(sources.size());
  for (size_t i = 0; i < sources.size(); ++i) sprites[i].src = &sources[i];

  tools::parallel_for(sprites.size(), jobs, [&](size_t i) { rasterise(sprites[i]); });

  auto atlases = pack(sprites, max_size, page_size);

  fs::create_directories(out_dir);
  std::set<std::string> written;
  for (size_t i = 0; i < atlases.size(); ++i) {
    write_atlas(out_dir / atlases[i].file, atlases[i].w, atlases[i].h, sprites, int(i));
    written.insert(atlases[i].file);
  }
  // Pages left from an earlier build of other art.
  for (const auto& entry : fs::directory_iterator(out_dir)) {
    std::string f = entry.path().filename().string();
    if (f.starts_with("atlas") && f.ends_with(".png") && !written.count(f)) fs::remove(entry.path());
  }
  if (tables) write_tables(out_dir / "text", *tables, *measured);
  write_manifest(out_dir / "sprites.json", sprites, atlases);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return tools::guarded_main("asset_builder", [&] { return run(argc, argv); });
}
