#pragma once
// The prepared statements a connection keeps, by their SQL text.
//
// Every db::Connection prepares a statement with parameters on the server the first time
// its text runs and keeps it here, so that running the same text again (the next item of
// a save, the next key of a lookup, the next sale) costs one round trip and no
// preparation. Statements without parameters go through the text protocol and are not
// kept. The rules, all kept by db::Connection:
// - at most kPreparadosPorConexao statements per connection; a new text beyond that
//   closes the one run longest ago, so statements whose text is built per call (a list of
//   keys, a search's filters) push out each other and the least used, never flood it;
// - a statement whose run failed (a duplicate key, a deadlock, a lock wait given up) is
//   closed and prepared afresh on its next run; the others stay. Transactions neither fill
//   nor empty the cache: a rolled-back save leaves its statements ready for the next;
// - connect(), disconnect(), selectDatabase(), executeScript() (a script may change the
//   database) and a session that is gone (the client's errors 2006, 2013 and 2055, the
//   server's 1927 and 4031) close every statement; each text is prepared again on its
//   first run afterwards;
// - a table changed under a kept statement needs nothing: the server prepares the
//   statement again by itself, and each run reads its columns afresh.
// The server's session counter Com_stmt_prepare shows the effect: one per text kept.
//
// CachePreparados is the bounded, least-recently-used map behind it; it knows nothing of
// the server and closes what it drops through the function it is given.
//
//   db::CachePreparados<MYSQL_STMT*> cache(64, [](MYSQL_STMT*& s) { mysql_stmt_close(s); });
//   if (auto* s = cache.acha(sql)) run(*s); else run(cache.guarda(sql, prepare(sql)));
#include <cstddef>
#include <functional>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace db {

inline constexpr std::size_t kPreparadosPorConexao = 64;

template <typename T>
class CachePreparados {
 public:
  CachePreparados(std::size_t limite, std::function<void(T&)> fecha) : limite_(limite), fecha_(std::move(fecha)) {}
  ~CachePreparados() { esvazia(); }
  CachePreparados(const CachePreparados&) = delete;
  CachePreparados& operator=(const CachePreparados&) = delete;

  // The value kept for `texto`, now the most recently used; null when none is kept.
  T* acha(const std::string& texto) {
    const auto it = mapa_.find(texto);
    if (it == mapa_.end()) return nullptr;
    usos_.splice(usos_.begin(), usos_, it->second.uso);
    return &it->second.valor;
  }

  // Keeps `valor` for `texto` (which acha did not find) as the most recently used,
  // closing the least recently used ones beyond the limit first. With a limit of 0
  // nothing is kept: answers null and the caller closes `valor` itself.
  T* guarda(const std::string& texto, T valor) {
    if (limite_ == 0) return nullptr;
    while (mapa_.size() >= limite_) fechaEntrada(mapa_.find(*usos_.back()));
    auto& [chave, e] = *mapa_.emplace(texto, Entrada{std::move(valor), {}}).first;
    usos_.push_front(&chave);
    e.uso = usos_.begin();
    return &e.valor;
  }

  // Forgets `texto` without closing its value (the caller closes it).
  void esquece(const std::string& texto) {
    const auto it = mapa_.find(texto);
    if (it == mapa_.end()) return;
    usos_.erase(it->second.uso);
    mapa_.erase(it);
  }

  // Closes every value kept.
  void esvazia() {
    while (!mapa_.empty()) fechaEntrada(mapa_.begin());
  }

  std::size_t size() const { return mapa_.size(); }

 private:
  struct Entrada {
    T valor;
    typename std::list<const std::string*>::iterator uso;
  };

  void fechaEntrada(typename std::unordered_map<std::string, Entrada>::iterator it) {
    usos_.erase(it->second.uso);
    T valor = std::move(it->second.valor);
    mapa_.erase(it);
    fecha_(valor);
  }

  std::size_t limite_;
  std::function<void(T&)> fecha_;
  std::unordered_map<std::string, Entrada> mapa_;
  std::list<const std::string*> usos_;  // the keys of mapa_, the most recently used first
};

}  // namespace db
