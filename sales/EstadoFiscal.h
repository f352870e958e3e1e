#pragma once
// The fiscal state of a sale from the documents already issued for it (tvenda.DocFiscal,
// and for "MIXTO" the kinds listed in NumFiscal in the order of issue): per fiscal kind
// whether it is issued (print, export, cancel), open (issue, import) or blocked, and
// whether the sale may still be altered or deleted. The sale editor sets its fiscal
// buttons and submenus from it.
//
//   auto e = vendas::EstadoFiscalVenda("MIXTO", "NF-E NFS-E");
//   e.nfe == Estado::Emitido, e.nfce == Estado::Bloqueado, e.alteraExclui == false
#include <optional>
#include <string>

namespace vendas {

enum class Estado { Aberto, Emitido, Bloqueado };

struct EstadoFiscal {
  // Unset: the row leaves that kind as it was (a "MIXTO" pair the table does not know).
  std::optional<Estado> nfe, nfce, cfe, nfse;
  std::optional<bool> alteraExclui;
};

// `docFiscal` empty for NULL.
EstadoFiscal EstadoFiscalVenda(const std::string& docFiscal, const std::string& numFiscal);

}  // namespace vendas
