// Desktop storage of the preference store: one file, replaced atomically (docs/prefs.md).
#include <fcntl.h>
#include <sys/file.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <vector>
#include <ctime>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "platform/prefs/pref_store.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Shared by save_impl() and remove_leftover_temps(); the cleanup finds files by this prefix alone.
constexpr const char* kTempPrefix = "prefs.store.tmp-";
constexpr off_t kMaxStoreBytes = 64 * 1024 * 1024;  // anything larger is not ours

// Builds a message by appending (GCC 12 gives false -Wrestrict warnings on chained operator+).
std::string join(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out.append(p);
  return out;
}

std::string errno_text(const char* what, const fs::path& path, int err) {
  return join({what, " '", path.native(), "': ", std::strerror(err)});
}

// fsync, retrying on EINTR.
int fsync_retry(int fd) {
  int rc;
  do rc = ::fsync(fd);
  while (rc != 0 && errno == EINTR);
  return rc;
}

// A new or renamed entry survives a power loss only once its folder is synced as well. error may
// be null here, unlike in ensure_dir().
bool fsync_dir(const fs::path& dir, std::string* error) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    if (error) *error = errno_text("cannot open folder", dir, errno);
    return false;
  }
  int rc = fsync_retry(fd);
  // Saved at once, because close may change errno.
  int err = errno;
  ::close(fd);
  if (rc != 0 && err != EINVAL) {  // EINVAL: the file system does not sync folders
    if (error) *error = errno_text("cannot sync folder", dir, err);
    return false;
  }
  return true;
}

// mkdir -p with mode 0700 for every folder it creates; each new folder's parent is synced so that
// the new entry is durable too.
bool ensure_dir(const fs::path& dir, std::string* error) {
  struct stat st {};
  if (::stat(dir.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    *error = join({"'", dir.native(), "' is not a folder"});
    return false;
  }
  fs::path parent = dir.parent_path();
  // Recurses up to the first folder that exists, then creates downwards. An empty parent ends a
  // relative path, and parent equal to dir ends at the root.
  if (!parent.empty() && parent != dir && !ensure_dir(parent, error)) return false;
  if (::mkdir(dir.c_str(), 0700) != 0) {
    // Another process may have created it between the stat and this call.
    if (errno == EEXIST) return true;
    *error = errno_text("cannot create folder", dir, errno);
    return false;
  }
  ::chmod(dir.c_str(), 0700);  // in case the umask took bits away
  return fsync_dir(parent.empty() ? fs::path(".") : parent, error);
}

bool write_all(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // write may take only part of the data. If 4096 of 10000 bytes go out, the next round sends
    // the remaining 5904 from that offset. On failure errno is left for the caller.
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string utc_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  ::gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

// What tells one version of the file from another: a save renames a new file over it, a restore
// tool writes or renames its own.
struct Identity {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  long long mtime_ns = 0;
  bool operator==(const Identity&) const = default;
};

Identity identity_of(const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size,
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// "stamp" and "stamp-n" of a set-aside name, in the order they were made.
std::pair<std::string, long> set_aside_order(const std::string& suffix) {
  const auto dash = suffix.find('-');
  if (dash == std::string::npos) return {suffix, 0};
  return {suffix.substr(0, dash), std::strtol(suffix.c_str() + dash + 1, nullptr, 10)};
}

class FileStorage final : public PrefStorage {
 public:
  FileStorage(fs::path dir, bool reader) : dir_(std::move(dir)), file_(dir_ / kPrefFileName), reader_(reader) {}
  ~FileStorage() override {
    if (lock_fd_ >= 0) ::close(lock_fd_);
  }

  std::string name() const override { return file_.string(); }

  bool changed_outside() override { return identity_of(file_) != seen_; }

  LoadResult load() override {
    LoadResult r;
    if (!reader_) {
      std::string why;
      r.in_use = !take_lock(&why) && busy_;
      if (r.in_use) r.in_use_why = why;
      if (!r.in_use) remove_leftover_temps();  // another copy's save may be in flight
    }
    seen_ = identity_of(file_);
    struct stat link {};
    if (!reader_ && ::lstat(file_.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
      std::error_code ec;
      const fs::path target = fs::read_symlink(file_, ec);
      r.notice = join({"store '", file_.native(), "' is a link to '", target.native(),
                       "'; the first save puts a regular file in its place (the file it points to is left as it is)"});
    }
    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      const int err = errno;
      if (err == ENOENT) {  // nothing stored yet, unless a start died while replacing a damaged store
        if (auto aside = newest_set_aside()) read_set_aside(*aside, r);
        return r;
      }
      r.exists = true;
      r.inaccessible = err == EACCES || err == EPERM || err == ENOTDIR || err == ELOOP;
      struct stat st {};
      if (err == ENOTDIR && ::stat(dir_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        r.error = join({"'", dir_.native(), "' is not a folder"});
      else
        r.error = errno_text("cannot open", file_, err);
      return r;
    }
    r.exists = true;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
      r.error = errno_text("cannot stat", file_, errno);
    } else if (!S_ISREG(st.st_mode)) {
      r.error = join({"'", file_.native(), "' is not a regular file"});
    } else if (st.st_size > kMaxStoreBytes) {
      r.error =
          join({"'", file_.native(), "' is too large (", std::to_string(st.st_size), " bytes)"});
    } else {
      r.bytes.reserve(static_cast<size_t>(st.st_size));
      char buf[16384];
      for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
          if (errno == EINTR) continue;
          r.error = errno_text("cannot read", file_, errno);
          break;
        }
        if (n == 0) break;
        r.bytes.append(buf, static_cast<size_t>(n));
        if (r.bytes.size() > static_cast<size_t>(kMaxStoreBytes)) {
          r.error = join({"'", file_.native(), "' is too large"});
          break;
        }
      }
    }
    ::close(fd);
    if (!r.error.empty()) r.bytes.clear();
    return r;
  }

  bool save(const std::string& bytes, std::string* error) override {
    std::string err;
    fs::path temp;
    bool ok = write_temp(bytes, &temp, &err) && place(temp, &err);
    if (!ok && error) *error = err;
    return ok;
  }

  Replaced replace_damaged(const std::string& bytes, std::string* new_name, std::string* error) override {
    fs::path temp;
    std::string err;
    if (!write_temp(bytes, &temp, &err)) {
      if (error) *error = err;
      return Replaced::not_written;
    }
    if (!set_aside("damaged", new_name, error)) {
      ::unlink(temp.c_str());
      return Replaced::not_moved;
    }
    if (!place(temp, &err)) {
      if (error) *error = err;
      return Replaced::not_placed;
    }
    return Replaced::done;
  }

  bool set_aside(const std::string& reason, std::string* new_name, std::string* error) override {
    std::string stamp = utc_stamp();
    fs::path target;
    // The stamp counts whole seconds, so a second file set aside in the same second gets the
    // suffix -1, the next -2.
    for (int n = 0;; ++n) {
      target = dir_ / join({kPrefFileName, ".bad-", stamp, n == 0 ? "" : "-",
                            n == 0 ? "" : std::to_string(n)});
      struct stat st {};
      // rename would silently replace an existing target, so a free name is sought first. lstat
      // makes a dangling symbolic link count as taken.
      if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) break;
        if (error) *error = errno_text("cannot look into folder", dir_, errno);
        return false;
      }
      if (n > 10000) {
        if (error) *error = join({"no free name to keep '", file_.native(), "' aside"});
        return false;
      }
    }
    if (::rename(file_.c_str(), target.c_str()) != 0) {
      if (error) *error = errno_text("cannot rename", file_, errno);
      return false;
    }
    std::string sync_err;
    fsync_dir(dir_, &sync_err);  // best effort: the rename itself has happened
    if (new_name) *new_name = target.string();
    return true;
  }

 private:
  // Writes the whole store to a new temporary file and makes it durable.
  bool write_temp(const std::string& bytes, fs::path* temp_out, std::string* error) {
    if (reader_) {
      *error = "this copy only reads the store";
      return false;
    }
    if (!ensure_dir(dir_, error)) return false;
    if (!take_lock(error)) return false;
    const fs::path temp = dir_ / join({kTempPrefix, std::to_string(::getpid()), "-",
                                       std::to_string(++temp_counter_)});
    // Messages name the store, not the temporary file: each attempt has a new one, and a failure
    // that repeats is still one failure.
    const fs::path& named = file_;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      *error = errno_text("cannot write a new copy of", named, errno);
      return false;
    }
    auto fail = [&](const char* what, int err) {
      ::close(fd);
      ::unlink(temp.c_str());
      *error = errno_text(what, named, err);
      return false;
    };
    if (::fchmod(fd, 0600) != 0) return fail("cannot set the mode of a new copy of", errno);
    if (!write_all(fd, bytes)) return fail("cannot write a new copy of", errno);
    if (fsync_retry(fd) != 0) return fail("cannot sync a new copy of", errno);
    if (::close(fd) != 0) {
      int err = errno;
      ::unlink(temp.c_str());
      *error = errno_text("cannot close a new copy of", named, err);
      return false;
    }
    *temp_out = temp;
    return true;
  }

  // Renames the written temporary file over the store and makes the rename durable.
  bool place(const fs::path& temp, std::string* error) {
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
      int err = errno;
      ::unlink(temp.c_str());
      *error = errno_text("cannot rename onto", file_, err);
      return false;
    }
    seen_ = identity_of(file_);
    return fsync_dir(dir_, error);
  }

  // The folder's lock (flock on the folder itself: nothing is created for it). Held from the first
  // load or save for as long as this storage lives; a second copy of the game finds it taken.
  bool take_lock(std::string* error) {
    if (lock_fd_ >= 0) return true;
    int fd = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return error == nullptr;  // no folder yet: the first save makes it and locks it
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      busy_ = err == EWOULDBLOCK;
      if (error)
        *error = busy_ ? join({"another copy of the game is using '", dir_.native(),
                               "' (it holds the folder's lock); this one plays on without saving"})
                       : errno_text("cannot lock folder", dir_, err);
      return false;
    }
    busy_ = false;
    lock_fd_ = fd;
    return true;
  }

  // The newest prefs.store.bad-* left by an earlier start, if any.
  std::optional<fs::path> newest_set_aside() const {
    const std::string prefix = join({kPrefFileName, ".bad-"});
    std::optional<fs::path> best;
    std::pair<std::string, long> best_order;
    std::error_code ec;
    for (fs::directory_iterator it(dir_, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      if (name.rfind(prefix, 0) != 0) continue;
      auto order = set_aside_order(name.substr(prefix.size()));
      if (!best || order > best_order) {
        best = it->path();
        best_order = order;
      }
    }
    return best;
  }

  void read_set_aside(const fs::path& aside, LoadResult& r) const {
    int fd = ::open(aside.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0) return;
    struct stat st {};
    std::string bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxStoreBytes) {
      char buf[16384];
      for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
      r.exists = true;
      r.bytes = std::move(bytes);
      r.set_aside_name = aside.string();
    }
    ::close(fd);
  }

  // A temporary file is only ever complete once renamed; one still here is from a crashed save.
  void remove_leftover_temps() {
    std::error_code ec;
    fs::directory_iterator it(dir_, ec), end;
    // A missing folder sets ec, so the loop does not run and a first start is no error.
    for (; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (name.rfind(kTempPrefix, 0) == 0) {
        std::error_code rm;
        // Failure is ignored, because load() reads only file_ and a leftover does not affect it.
        fs::remove(it->path(), rm);
      }
    }
  }

  fs::path dir_;
  fs::path file_;
  bool reader_ = false;
  int lock_fd_ = -1;
  bool busy_ = false;
  Identity seen_;  // the store as this storage last read or wrote it
  unsigned long temp_counter_ = 0;
};

}  // namespace

std::unique_ptr<PrefStorage> make_file_storage(std::filesystem::path dir, bool reader) {
  return std::make_unique<FileStorage>(std::move(dir), reader);
}

std::filesystem::path default_pref_dir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored, as the result would depend on the working folder.
  if (xdg && xdg[0] == '/') return fs::path(xdg) / "salon-game";
  const char* home = std::getenv("HOME");
  std::string home_dir = home && home[0] ? home : "";
  if (home_dir.empty()) {
    // With HOME unset or empty, the user database supplies the home folder.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home_dir = pw->pw_dir;
  }
  if (home_dir.empty()) return fs::path("salon-game-data");  // last resort: the working folder
  return fs::path(home_dir) / ".local" / "share" / "salon-game";
}

}  // namespace eng
