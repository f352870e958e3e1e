/*
 * Maps a sale's fiscal fields to a state per document kind by a fixed table, with no database
 * access. A single kind is matched by name, and "MIXTO" by the words of `numFiscal`. An unknown
 * kind or pair comes back all unset, which AlteraExcluiFiscal then treats as not alterable.
 */
#include "sales/EstadoFiscal.h"

#include <set>
#include <sstream>
#include <vector>

namespace vendas {
namespace {

constexpr Estado A = Estado::Aberto, I = Estado::Emitido, B = Estado::Bloqueado;

EstadoFiscal de(Estado nfe, Estado nfce, Estado cfe, Estado nfse, bool alteraExclui) {
  return {nfe, nfce, cfe, nfse, alteraExclui};
}

}  // namespace

EstadoFiscal EstadoFiscalVenda(const std::string& docFiscal, const std::string& numFiscal) {
  if (docFiscal.empty()) return de(A, A, A, A, true);
  if (docFiscal == "NF-E") return de(I, B, B, A, false);
  if (docFiscal == "NFC-E") return de(A, I, B, A, false);
  if (docFiscal == "CF-E") return de(A, B, I, A, false);
  if (docFiscal == "NFS-E") return de(A, A, A, I, false);
  if (docFiscal != "MIXTO") return {};
  std::vector<std::string> tipos;
  std::istringstream in(numFiscal);
  for (std::string w; tipos.size() < 3 && in >> w;) tipos.push_back(w);
  // Length tells three kinds from two: the shortest trio, "NF-E NFS-E CF-E", has 15 characters,
  // the longest pair, "NFC-E NFS-E", 11.
  if (numFiscal.size() >= 15) {
    // Three documents: an NF-e and an NFS-e, and an NFC-e or a CF-e.
    const std::set<std::string> tres(tipos.begin(), tipos.end());
    EstadoFiscal e;
    e.nfe = I;
    e.nfse = I;
    e.alteraExclui = false;
    const bool nfce = tres.count("NFC-E") > 0;
    e.nfce = nfce ? I : B;
    // With neither kind listed, `cfe` stays unset.
    if (nfce)
      e.cfe = B;
    else if (tres.count("CF-E"))
      e.cfe = I;
    return e;
  }
  if (tipos.size() < 2) return {};
  // As a set, the order of issue does not matter; a repeated kind collapses to one element and
  // matches no pair.
  const std::set<std::string> par{tipos[0], tipos[1]};
  const auto eh = [&](const char* a, const char* b) { return par == std::set<std::string>{a, b}; };
  if (eh("NF-E", "NFC-E")) return de(I, I, B, A, false);
  if (eh("NF-E", "CF-E")) return de(I, B, I, A, false);
  if (eh("NF-E", "NFS-E")) return de(I, B, B, I, false);
  if (eh("NFC-E", "NFS-E")) return de(A, I, B, I, false);
  if (eh("CF-E", "NFS-E")) return de(A, B, I, I, false);
  return {};
}

}  // namespace vendas
