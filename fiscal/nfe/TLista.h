#pragma once
// The owning list of the NF-e model: items live in the list, New appends a fresh item
// (with its own groups and lists) and returns it; references stay valid while the list
// grows. Copying a list copies every item.
#include <cstddef>
#include <deque>

namespace fiscal {

template <class T>
class TLista {
 public:
  T& New() { return itens_.emplace_back(); }
  T& Add() { return New(); }
  T& Items(std::size_t i) { return itens_.at(i); }
  const T& Items(std::size_t i) const { return itens_.at(i); }
  T& operator[](std::size_t i) { return itens_.at(i); }
  const T& operator[](std::size_t i) const { return itens_.at(i); }
  std::size_t Count() const { return itens_.size(); }
  bool empty() const { return itens_.empty(); }
  void Clear() { itens_.clear(); }
  void Delete(std::size_t i) { itens_.erase(itens_.begin() + static_cast<std::ptrdiff_t>(i)); }
  auto begin() { return itens_.begin(); }
  auto end() { return itens_.end(); }
  auto begin() const { return itens_.begin(); }
  auto end() const { return itens_.end(); }
  bool operator==(const TLista&) const = default;

 private:
  std::deque<T> itens_;
};

}  // namespace fiscal
