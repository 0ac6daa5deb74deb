#pragma once
// MappedArray: a growing array of plain values in memory mapped for it alone. It grows by
// moving its pages (mremap), never by copying into a second block, so a table of millions of
// records never needs the room of two copies while it grows, and freeing it gives the memory
// back at once. For trivially copyable types only.

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace cleaner {

template <typename T>
class MappedArray {
  static_assert(std::is_trivially_copyable_v<T>, "the pages are moved, not the values");

 public:
  MappedArray() = default;
  ~MappedArray() { release(); }
  MappedArray(const MappedArray&) = delete;
  MappedArray& operator=(const MappedArray&) = delete;
  MappedArray(MappedArray&& other) noexcept { swap(other); }
  MappedArray& operator=(MappedArray&& other) noexcept {
    if (this != &other) {
      release();
      swap(other);
    }
    return *this;
  }

  void swap(MappedArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(bytes_, other.bytes_);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }

  // Room for `count` values in all, without growing later.
  void reserve(std::size_t count) {
    if (count * sizeof(T) > bytes_) remap(count * sizeof(T));
  }
  void push_back(const T& value) {
    if ((size_ + 1) * sizeof(T) > bytes_) remap(bytes_ < kFirstBytes ? kFirstBytes : 2 * bytes_);
    data_[size_++] = value;
  }
  // Keeps the first `count` values (no more than there are) and gives the pages beyond them
  // back.
  void truncate(std::size_t count) {
    if (count >= size_) return;
    size_ = count;
    const std::size_t page = 4096;
    const std::size_t bytes = (count * sizeof(T) + page - 1) / page * page;
    if (bytes == 0) {
      release();
    } else if (bytes < bytes_) {
      // Shrinking in place never moves the pages that stay.
      if (::mremap(data_, bytes_, bytes, 0) != MAP_FAILED) bytes_ = bytes;
    }
  }
  void append(const T* values, std::size_t count) {
    if ((size_ + count) * sizeof(T) > bytes_) {
      std::size_t bytes = bytes_ < kFirstBytes ? kFirstBytes : 2 * bytes_;
      while (bytes < (size_ + count) * sizeof(T)) bytes *= 2;
      remap(bytes);
    }
    for (std::size_t i = 0; i < count; ++i) data_[size_ + i] = values[i];
    size_ += count;
  }

 private:
  static constexpr std::size_t kFirstBytes = 1 << 16;

  void remap(std::size_t bytes) {
    const std::size_t page = 4096;
    bytes = (bytes + page - 1) / page * page;
    void* at =
        data_ ? ::mremap(data_, bytes_, bytes, MREMAP_MAYMOVE)
              : ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<T*>(at);
    bytes_ = bytes;
  }
  void release() {
    if (data_) ::munmap(data_, bytes_);
    data_ = nullptr;
    size_ = 0;
    bytes_ = 0;
  }

  T* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t bytes_ = 0;  // mapped
};

}  // namespace cleaner
