// The session store's system calls on Windows. Paths go to the wide (UTF-16) API as they are;
// text for callers (error messages, the executable's name) is UTF-8.
//
// Sharing is what decides whether sign-ins survive here: every product polls the session file,
// so readers open it sharing read, write and delete, and a writer whose rename or delete still
// meets another process's handle (a product that did not share deletion, a virus scanner) tries
// again until the lock's deadline instead of failing at once.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
// After windows.h, which the shell headers need first.
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdint>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

#include "platform.h"

namespace velmor::session::platform {
namespace {

std::string utf8(const wchar_t* text, std::size_t length) {
  if (length == 0) return {};
  // Without WC_ERR_INVALID_CHARS an unpaired surrogate becomes U+FFFD instead of failing.
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), nullptr, 0,
                                         nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(length), out.data(), size, nullptr,
                        nullptr);
  return out;
}

std::wstring utf16(const std::string& text) {
  if (text.empty()) return {};
  const int size =
      ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  if (size <= 0) return {};
  std::wstring out(static_cast<std::size_t>(size), L'\0');
  ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size);
  return out;
}

// The system's message for the error code, without its trailing line break.
std::string error_text(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text;
  if (length > 0 && buffer != nullptr) text = utf8(buffer, length);
  if (buffer != nullptr) ::LocalFree(buffer);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  if (text.empty()) text = "system error " + std::to_string(code);
  return text;
}

std::string last_error_text() { return error_text(::GetLastError()); }

// Closes the handle when it goes out of scope.
class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() {
    if (valid()) ::CloseHandle(handle_);
  }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }
  HANDLE get() const { return handle_; }
  // Closes now, reporting a failure.
  IoError close() {
    const HANDLE handle = handle_;
    handle_ = INVALID_HANDLE_VALUE;
    if (!::CloseHandle(handle)) return last_error_text();
    return std::nullopt;
  }

 private:
  HANDLE handle_;
};

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr char kNotRegular[] = "not a regular file";

// A plain file on disk: not a directory, not a link or other reparse point, not a pipe or device.
bool is_regular(HANDLE file) {
  if (::GetFileType(file) != FILE_TYPE_DISK) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(file, &info)) return false;
  return (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
}

bool names_directory(const std::filesystem::path& path) {
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// Failures another process's open handle causes, which go away when it closes the file. Access
// denied is among them (a rename onto a file open without delete sharing, or a file whose
// deletion is pending), except for a directory in the way, which stays.
bool held_by_another_handle(DWORD code, const std::filesystem::path& target) {
  if (code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION) return true;
  return code == ERROR_ACCESS_DENIED && !names_directory(target);
}

// Runs `attempt` (true on success) until it succeeds, fails for another reason, or the time is
// up; the error of the last attempt otherwise.
template <typename Attempt>
IoError retrying(const std::filesystem::path& target, RetryUntil retry_until, Attempt attempt) {
  for (;;) {
    if (attempt()) return std::nullopt;
    const DWORD code = ::GetLastError();
    if (!held_by_another_handle(code, target) || std::chrono::steady_clock::now() >= retry_until) {
      return error_text(code);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

IoError write_all(HANDLE file, const std::string& bytes) {
  const char* data = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
    DWORD written = 0;
    if (!::WriteFile(file, data, chunk, &written, nullptr)) return last_error_text();
    data += written;
    left -= written;
  }
  return std::nullopt;
}

// Opens (creating if missing) without following a link and without truncating, so that what is
// found there can be checked before anything is changed.
IoError write_checked(const std::filesystem::path& file, const std::string& bytes, bool append) {
  const DWORD access = append ? FILE_APPEND_DATA | SYNCHRONIZE : GENERIC_WRITE;
  Handle handle(::CreateFileW(file.c_str(), access, kShareAll, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.valid()) return last_error_text();
  if (!is_regular(handle.get())) return kNotRegular;
  // Append-only access makes every write land at the end, whoever else appends.
  if (!append && !::SetEndOfFile(handle.get())) return last_error_text();
  IoError error = write_all(handle.get(), bytes);
  IoError closed = handle.close();
  return error ? error : closed;
}

}  // namespace

std::optional<std::filesystem::path> environment_path(const char* name) {
  const std::wstring wide_name = utf16(name);
  ::SetLastError(ERROR_SUCCESS);
  const DWORD size = ::GetEnvironmentVariableW(wide_name.c_str(), nullptr, 0);
  if (size == 0) {
    // Set but empty reads as size 0 too; only "not found" means unset.
    if (::GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
    return std::filesystem::path();
  }
  std::wstring value(size, L'\0');
  const DWORD length = ::GetEnvironmentVariableW(wide_name.c_str(), value.data(), size);
  if (length >= size) return std::nullopt;  // changed between the calls
  value.resize(length);
  return std::filesystem::path(value);
}

std::optional<std::filesystem::path> profile_dir() {
  wchar_t* folder = nullptr;
  std::optional<std::filesystem::path> result;
  if (SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_Profile, KF_FLAG_DEFAULT, nullptr, &folder)) &&
      folder != nullptr && *folder != L'\0') {
    result = std::filesystem::path(folder);
  }
  ::CoTaskMemFree(folder);
  return result;
}

IoError create_private_dirs(const std::filesystem::path& dir) {
  // New folders inherit the parent's access list: under the profile that is the user's own.
  if (dir.empty() || ::CreateDirectoryW(dir.c_str(), nullptr)) return std::nullopt;
  DWORD code = ::GetLastError();
  if (code == ERROR_ALREADY_EXISTS) {
    if (names_directory(dir)) return std::nullopt;
    return error_text(code);
  }
  if (code != ERROR_PATH_NOT_FOUND) return error_text(code);
  const std::filesystem::path parent = dir.parent_path();
  if (parent != dir) {
    if (auto error = create_private_dirs(parent)) return error;
  }
  if (!::CreateDirectoryW(dir.c_str(), nullptr)) {
    code = ::GetLastError();
    if (code != ERROR_ALREADY_EXISTS || !names_directory(dir)) return error_text(code);
  }
  return std::nullopt;
}

IoError write_private_file(const std::filesystem::path& file, const std::string& bytes) {
  return write_checked(file, bytes, /*append=*/false);
}

IoError append_private_file(const std::filesystem::path& file, const std::string& bytes) {
  return write_checked(file, bytes, /*append=*/true);
}

IoError replace_file(const std::filesystem::path& from, const std::filesystem::path& to,
                     RetryUntil retry_until) {
  return retrying(to, retry_until, [&] {
    return ::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
  });
}

IoError remove_file(const std::filesystem::path& file, RetryUntil retry_until) {
  return retrying(file, retry_until, [&] {
    if (::DeleteFileW(file.c_str())) return true;
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return true;
    ::SetLastError(code);
    return false;
  });
}

bool file_exists(const std::filesystem::path& file) {
  if (::GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  // A file whose deletion is pending, or one we may not look at, is still there.
  const DWORD code = ::GetLastError();
  return code == ERROR_ACCESS_DENIED || code == ERROR_SHARING_VIOLATION;
}

std::optional<std::string> read_file(const std::filesystem::path& file, std::size_t max_bytes) {
  Handle handle(::CreateFileW(file.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!handle.valid() || !is_regular(handle.get())) return std::nullopt;
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle.get(), &size) || size.QuadPart < 0 ||
      static_cast<std::uint64_t>(size.QuadPart) > max_bytes) {
    return std::nullopt;
  }
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size.QuadPart));
  char chunk[4096];
  for (;;) {
    DWORD n = 0;
    if (!::ReadFile(handle.get(), chunk, sizeof chunk, &n, nullptr)) return std::nullopt;
    if (n == 0) break;
    bytes.append(chunk, n);
    // Grown since the size was checked: still over the cap.
    if (bytes.size() > max_bytes) return std::nullopt;
  }
  return bytes;
}

FileLock::FileLock(FileLock&& other) noexcept : handle_(other.handle_) {
  other.handle_ = kNoHandle;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    if (held()) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = other.handle_;
    other.handle_ = kNoHandle;
  }
  return *this;
}

FileLock::~FileLock() {
  if (held()) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

std::optional<FileLock> FileLock::try_acquire(const std::filesystem::path& file) {
  const HANDLE handle = ::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll,
                                      nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  // The lock file stays empty, and a zero-length range would lock nothing: the range is the
  // whole 64-bit offset space, from 0, as every product of the maker states it. A byte-range lock
  // belongs to the handle, so two handles of one process exclude each other too.
  OVERLAPPED from_start{};
  if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                    MAXDWORD, &from_start)) {
    ::CloseHandle(handle);
    return std::nullopt;
  }
  return FileLock(reinterpret_cast<Handle>(handle));
}

std::uint32_t process_id() { return ::GetCurrentProcessId(); }

bool process_running(std::uint32_t pid) {
  if (pid == 0) return false;
  const HANDLE process = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) {
    // A process we may not open (another user's, a protected one) still runs; an id that names
    // none is an invalid parameter.
    return ::GetLastError() == ERROR_ACCESS_DENIED;
  }
  // An ended process lives on as an object while anyone holds a handle to it.
  const bool running = ::WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
  ::CloseHandle(process);
  return running;
}

std::optional<std::string> executable_name() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0) return std::nullopt;
    if (length < buffer.size()) {
      const std::wstring path(buffer.data(), length);
      const auto separator = path.find_last_of(L"\\/");
      const std::wstring name = separator == std::wstring::npos ? path : path.substr(separator + 1);
      if (name.empty()) return std::nullopt;
      return utf8(name.data(), name.size());
    }
    if (buffer.size() >= 32768) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
}

void name_current_thread(const std::string& name) {
  // Windows 10 1607 and later; looked up so the program still starts on older systems.
  using SetDescription = HRESULT(WINAPI*)(HANDLE, PCWSTR);
  const HMODULE kernel = ::GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return;
  const auto set = reinterpret_cast<SetDescription>(
      reinterpret_cast<void*>(::GetProcAddress(kernel, "SetThreadDescription")));
  if (set != nullptr) (void)set(::GetCurrentThread(), utf16(name).c_str());
}

}  // namespace velmor::session::platform
