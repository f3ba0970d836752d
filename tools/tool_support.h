#pragma once
// Pieces shared by the asset tools: errors, number parsing, atomic writes, a parallel loop
// and the main() wrapper.

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tools {

struct BuildError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

inline double parse_number(const std::string& text, const std::string& where) {
  try {
    size_t used = 0;
    double v = std::stod(text, &used);
    if (used == text.size() && std::isfinite(v)) return v;
  } catch (const std::exception&) {
  }
  throw BuildError(where + ": \"" + text + "\" is not a number");
}

// Readers never see a half-written manifest.
inline void write_file_atomically(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::path tmp = file;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) throw BuildError(tmp.generic_string() + ": cannot write");
  }
  std::filesystem::rename(tmp, file);
}

inline std::string read_text(const std::filesystem::path& file, const std::string& where) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw BuildError(where + ": cannot read " + file.generic_string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline unsigned default_jobs(unsigned most) { return std::clamp(std::thread::hardware_concurrency(), 1u, most); }

// Runs fn(i) for i in [0, n) on `jobs` threads; then throws the error of the lowest failing i,
// so the report does not depend on thread timing.
template <class Fn>
void parallel_for(size_t n, unsigned jobs, Fn&& fn) {
  std::vector<std::string> errors(n);
  std::atomic<size_t> next{0};
  {
    std::vector<std::jthread> workers;
    for (unsigned t = 0; t < std::min<size_t>(jobs, n); ++t)
      workers.emplace_back([&] {
        for (size_t i; (i = next++) < n;) {
          try {
            fn(i);
          } catch (const std::exception& e) {
            errors[i] = e.what();
          }
        }
      });
  }
  for (const std::string& e : errors)
    if (!e.empty()) throw BuildError(e);
}

template <class Fn>
int guarded_main(const char* tool, Fn&& body) {
  try {
    return body();
  } catch (const std::exception& e) {
    std::cerr << tool << ": error: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace tools
