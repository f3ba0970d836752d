// Desktop storage of the preference store: one file, replaced atomically (docs/prefs.md).
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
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

class FileStorage final : public PrefStorage {
 public:
  explicit FileStorage(fs::path dir) : dir_(std::move(dir)), file_(dir_ / kPrefFileName) {}

  std::string name() const override { return file_.string(); }

  // A missing file gives exists false and no error. Every other failure gives exists true, an
  // error and no bytes, so the caller can tell an empty store from an unreadable one.
  LoadResult load() override {
    remove_leftover_temps();
    LoadResult r;
    // O_NONBLOCK keeps the open from hanging if the path is a pipe, and O_NOCTTY keeps a terminal
    // from becoming the controlling one. The S_ISREG test below then rejects both.
    int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
      const int err = errno;
      if (err == ENOENT) return r;  // nothing stored yet
      r.exists = true;
      // These codes mean that the path or its permissions block access; they say nothing about the
      // contents.
      r.inaccessible = err == EACCES || err == EPERM || err == ENOTDIR || err == ELOOP;
      struct stat st {};
      // ENOTDIR can come from any part of the path. Only when dir_ itself is the non-folder can
      // the message name it.
      if (err == ENOTDIR && ::stat(dir_.c_str(), &st) == 0 && !S_ISDIR(st.st_mode))
        r.error = join({"'", dir_.native(), "' is not a folder"});
      else
        r.error = errno_text("cannot open", file_, err);
      return r;
    }
    r.exists = true;
    struct stat st {};
    // Asks the open descriptor, not the path, so the checks apply to the very file that is read
    // even if the name is replaced meanwhile.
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
        // Tested again while reading, since the file can grow after fstat.
        if (r.bytes.size() > static_cast<size_t>(kMaxStoreBytes)) {
          r.error = join({"'", file_.native(), "' is too large"});
          break;
        }
      }
    }
    ::close(fd);
    // A partial read is not handed out as if it were the whole store.
    if (!r.error.empty()) r.bytes.clear();
    return r;
  }

  bool save(const std::string& bytes, std::string* error) override {
    // save_impl() writes its message without a null check, so it gets a local string.
    std::string err;
    bool ok = save_impl(bytes, &err);
    if (!ok && error) *error = err;
    return ok;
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
  // The order matters: write a temporary file, sync it, close it, rename it over the store, sync
  // the folder. Renaming before the sync could leave an incomplete store after a crash. The
  // temporary file is in the same folder because rename cannot cross file systems.
  bool save_impl(const std::string& bytes, std::string* error) {
    if (!ensure_dir(dir_, error)) return false;
    // The process id keeps two running programs apart and the counter keeps saves apart: the third
    // save of process 812 uses the ending 812-3.
    fs::path temp = dir_ / join({kTempPrefix, std::to_string(::getpid()), "-",
                                 std::to_string(++temp_counter_)});
    // O_EXCL refuses a name that already exists, so nothing else is overwritten.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      *error = errno_text("cannot create", temp, errno);
      return false;
    }
    // The caller passes errno as an argument, so it is read before close and unlink can change it.
    auto fail = [&](const char* what, int err) {
      ::close(fd);
      ::unlink(temp.c_str());
      *error = errno_text(what, temp, err);
      return false;
    };
    // The umask may have removed bits from the mode given to open.
    if (::fchmod(fd, 0600) != 0) return fail("cannot set mode of", errno);
    if (!write_all(fd, bytes)) return fail("cannot write", errno);
    if (fsync_retry(fd) != 0) return fail("cannot sync", errno);
    // close can report a delayed write error. fail() is not used here, as it would close the
    // descriptor a second time.
    if (::close(fd) != 0) {
      int err = errno;
      ::unlink(temp.c_str());
      *error = errno_text("cannot close", temp, err);
      return false;
    }
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
      int err = errno;
      ::unlink(temp.c_str());
      *error = errno_text("cannot rename onto", file_, err);
      return false;
    }
    // A false result here comes after the rename: the new contents are already in place, but may
    // not survive a power loss.
    return fsync_dir(dir_, error);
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

  // Must stay declared before file_, whose initialiser reads it after the constructor's argument
  // has been moved away.
  fs::path dir_;
  fs::path file_;
  unsigned long temp_counter_ = 0;
};

}  // namespace

std::unique_ptr<PrefStorage> make_file_storage(std::filesystem::path dir) {
  return std::make_unique<FileStorage>(std::move(dir));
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
