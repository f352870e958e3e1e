#pragma once
// The acquirer statements the card receivables are reconciled with: GetNet sales by
// capture date and its custom statement of payments made, Cielo's custom statements of
// sales made and of payments made. Each is read from the cells of the first sheet into
// its lines and period (every line read before anything is written, so a cell that is
// not a date stops the import with nothing changed); then the lines are applied to
// `tcartaor` in one transaction: a sales line reconciles ("A") the instalments of its
// transaction and gives the first its forecast, a payments line credits the instalment
// whose forecast is the payment date. No cash-book entry is posted.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "finance/cartoes/Planilha.h"
#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}

namespace cartoes {

enum class Extrato { GetNetCaptura, GetNetPagamentos, CieloVendas, CieloPagamentos };

// How the list shows a statement's card receivables after its import: the date basis
// ('L' sale date, 'P' forecast) and the status ('A' open, 'R' received).
struct VisaoExtrato {
  char data;
  char status;
};
VisaoExtrato VisaoDoExtrato(Extrato e);

struct LinhaExtrato {
  int linha = 0;
  rtl::Date data;      // the sale (capture) date
  rtl::Date previsao;  // sales: the forecast to write; payments: the payment date
  std::string numAut;  // six characters, zero-padded
  std::string numDoc;  // six characters, zero-padded; shown in the progress only
  std::string qtdParcela;  // two characters, zero-padded; GetNet only
};
struct LeituraExtrato {
  rtl::Date inicio, fim;
  std::vector<LinhaExtrato> linhas;
};
// Raises rtl::ConvertError for a cell that should hold a date and does not.
LeituraExtrato LeExtrato(Extrato e, const Planilha& p);

struct ResultadoImportacao {
  int linhas = 0;         // statement lines read
  int encontradas = 0;    // lines that matched a card receivable
  int atualizadas = 0;    // card receivable rows changed
  std::string falha;      // the failed update (and its line); nothing was kept then
};
// Applies the lines in one transaction; `progresso` is told each line before it runs.
ResultadoImportacao AplicaExtrato(db::Connection& c, Extrato e, const LeituraExtrato& l,
                                  const std::function<void(const LinhaExtrato&)>& progresso = {});

}  // namespace cartoes
