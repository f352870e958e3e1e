#include "platform/os/mapped_file.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#define OS_MAPPED_FILE_POSIX 1
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace os {

namespace {

std::string readWhole(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::system_error(errno ? errno : EIO, std::generic_category(), "cannot open " + path.string());
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::system_error(EIO, std::generic_category(), "cannot read " + path.string());
  return bytes;
}

#ifdef OS_MAPPED_FILE_POSIX
// The mappings being read. The handler of SIGBUS looks the failing address up here
// without locks: a slot is taken by setting its start, and its range is published before
// any of its bytes is read.
constexpr int kSlots = 64;
struct Slot {
  std::atomic<std::uintptr_t> begin{0};
  std::atomic<std::uintptr_t> end{0};
  std::atomic<bool> failed{false};
};
Slot gSlots[kSlots];
struct sigaction gPrevious;
std::uintptr_t gPageSize = 4096;
std::once_flag gInstalled;

void onBusError(int sig, siginfo_t* info, void* context) {
  const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
  for (Slot& s : gSlots) {
    const std::uintptr_t b = s.begin.load(std::memory_order_acquire), e = s.end.load(std::memory_order_acquire);
    if (b == 0 || address < b || address >= e) continue;
    // A page of ours that could not be read: a page of zeros takes its place, and the
    // instruction that failed reads it.
    void* page = reinterpret_cast<void*>(address & ~(gPageSize - 1));
    if (mmap(page, gPageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) != MAP_FAILED) {
      s.failed.store(true, std::memory_order_release);
      return;
    }
    break;
  }
  // Not a page of a mapped file: what the program had before.
  if ((gPrevious.sa_flags & SA_SIGINFO) != 0 && gPrevious.sa_sigaction != nullptr) {
    gPrevious.sa_sigaction(sig, info, context);
    return;
  }
  if ((gPrevious.sa_flags & SA_SIGINFO) == 0 && gPrevious.sa_handler != SIG_DFL && gPrevious.sa_handler != SIG_IGN) {
    gPrevious.sa_handler(sig);
    return;
  }
  signal(sig, SIG_DFL);  // the fault comes again and ends the program, as it would have
}

void installHandler() {
  gPageSize = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  struct sigaction action {};
  action.sa_sigaction = onBusError;
  action.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  sigaction(SIGBUS, &action, &gPrevious);
}

int claimSlot() {
  for (int i = 0; i < kSlots; ++i) {
    std::uintptr_t livre = 0;
    // (1 marks a slot taken whose range is not known yet: no address is below it.)
    if (gSlots[i].begin.compare_exchange_strong(livre, 1, std::memory_order_acq_rel)) return i;
  }
  return -1;
}

void publish(int slot, const void* data, std::size_t size) {
  Slot& s = gSlots[slot];
  s.failed.store(false, std::memory_order_relaxed);
  s.end.store(reinterpret_cast<std::uintptr_t>(data) + size, std::memory_order_release);
  s.begin.store(reinterpret_cast<std::uintptr_t>(data), std::memory_order_release);
}

void release(int slot) {
  Slot& s = gSlots[slot];
  s.end.store(0, std::memory_order_release);
  s.begin.store(0, std::memory_order_release);
}
#endif

}  // namespace

MappedFile::MappedFile(const std::filesystem::path& path) {
#ifdef OS_MAPPED_FILE_POSIX
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    throw std::system_error(e, std::generic_category(), "cannot read " + path.string());
  }
  if (S_ISREG(st.st_mode) && st.st_size > 0) {
    std::call_once(gInstalled, installHandler);
    slot_ = claimSlot();
    if (slot_ >= 0) {
      const auto size = static_cast<std::size_t>(st.st_size);
      void* map = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
      if (map != MAP_FAILED) {
        publish(slot_, map, size);
        map_ = map;
        data_ = static_cast<const char*>(map);
        size_ = size;
        ::close(fd);
        return;
      }
      release(slot_);
      slot_ = -1;
    }
  }
  ::close(fd);
#endif
  owned_ = readWhole(path);
  data_ = owned_.data();
  size_ = owned_.size();
}

MappedFile::~MappedFile() {
#ifdef OS_MAPPED_FILE_POSIX
  if (slot_ >= 0) release(slot_);  // before the range can be mapped again for another file
  if (map_ != nullptr) munmap(map_, size_);
#endif
}

bool MappedFile::failed() const {
#ifdef OS_MAPPED_FILE_POSIX
  return slot_ >= 0 && gSlots[slot_].failed.load(std::memory_order_acquire);
#else
  return false;
#endif
}

}  // namespace os
