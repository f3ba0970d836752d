#pragma once
// SHA-256, for checking that installed files are the ones the install wrote (files.txt).
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace eng {

class Sha256 {
 public:
  Sha256();
  void update(const void* data, std::size_t size);
  // The digest as 64 lowercase hex digits; the object is spent after it.
  std::string hex();

 private:
  void block(const unsigned char* p);
  std::array<std::uint32_t, 8> h_;
  unsigned char buffer_[64];
  std::size_t buffered_ = 0;
  std::uint64_t length_ = 0;
};

std::string sha256_hex(std::string_view bytes);
// The file's digest and size, or nothing when it cannot be read.
struct FileDigest {
  std::string sha256;
  std::uintmax_t size = 0;
};
std::optional<FileDigest> file_digest(const std::filesystem::path& file);

}  // namespace eng
