/*
 * Draws session numbers that differ from the recent ones, held in a queue and optionally mirrored
 * in a text file. Carregar should run first, as it replaces the queue.
 */
#include "fiscal/sat/SessoesRecentes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fiscal/util/Criptografia.h"

namespace fiscal::sat {
namespace fs = std::filesystem;

void TSessoesRecentes::Carregar(const std::string& arquivo) {
  std::lock_guard l(m_);
  arquivo_ = arquivo;
  recentes_.clear();
  if (arquivo.empty()) return;
  std::ifstream f(arquivo);
  // Reading stops at the first text that is not a number.
  int n = 0;
  while (f >> n) recentes_.push_back(n);
}

void TSessoesRecentes::Lembrar(int n) {
  std::lock_guard l(m_);
  recentes_.push_back(n);
  if (arquivo_.empty()) {
    while (recentes_.size() > Memoria) recentes_.pop_front();
    return;
  }
  // One line appended per number; the file is rewritten with the last ones only when it
  // holds twice as many.
  if (recentes_.size() <= 2 * Memoria) {
    std::ofstream f(arquivo_, std::ios::app);
    f << n << '\n';
    return;
  }
  while (recentes_.size() > Memoria) recentes_.pop_front();
  // Written aside and renamed, so a failed write leaves the old file whole.
  const std::string tmp = arquivo_ + ".tmp";
  {
    std::ofstream f(tmp, std::ios::trunc);
    for (int r : recentes_) f << r << '\n';
    if (!f.flush()) return;
  }
  std::error_code ec;
  fs::rename(tmp, arquivo_, ec);
}

int TSessoesRecentes::Gerar() {
  int n = 0;
  for (;;) {
    n = 1 + static_cast<int>(NumeroAleatorio(999998));
    // Released at the end of each pass; Lembrar locks the same non-recursive mutex.
    std::lock_guard l(m_);
    if (std::find(recentes_.begin(), recentes_.end(), n) == recentes_.end()) break;
  }
  Lembrar(n);
  return n;
}

}  // namespace fiscal::sat
