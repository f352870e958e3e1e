#pragma once
// The stock reports of the menu "Listagens": the stock listing, the total stock cost by
// group and the period's stock movement, each complete (with cost, price and margin) or
// simple (quantities only), as list reports; the listing and the cost also export.
#include <string>
#include <vector>

#include "screens/Listagem.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace estoque {

struct OpcoesListagem {
  int ordem = 0;  // "Produto", "Controle", "Cod. Barr", "Cod. Fabr", "Local"
  bool ativos = true, comQtd = true, todosGrupos = true;
  int grupo = -1;
  std::string nomeGrupo;
  bool completo = true;
};
std::string SqlListagemEstoque(const OpcoesListagem& o, db::Params& p);
std::string SubtituloListagem(const OpcoesListagem& o);
// The printed listing: "Controle", "Cod.Barras", ... (cost, margin and price only when complete).
acesso::Listagem ListagemEstoque(db::Connection& c, const OpcoesListagem& o);
// The export's twelve columns; the simple form leaves "Custo", "%" and "Venda" empty.
acesso::Listagem ExportacaoListagemEstoque(db::Connection& c, const OpcoesListagem& o);

struct OpcoesCusto {
  int ordem = 0;  // "Grupo", "Custo", "Venda", "Margem"
  bool soRevenda = true, ativos = true, comQtd = true;
  bool completo = true;
};
std::string SqlCustoEstoque(const OpcoesCusto& o);
std::string SubtituloCusto(const OpcoesCusto& o);
// One line per group and the summary line ("Total:" ...); the simple form keeps group,
// quantity and the count.
acesso::Listagem CustoEstoque(db::Connection& c, const OpcoesCusto& o);
acesso::Listagem ExportacaoCustoEstoque(db::Connection& c, const OpcoesCusto& o);

// The movement report's sections in order (sales, scrap stock, purchases, complementary
// notes, mix-ups, multi-item mix-ups); a section without rows is left out, and a table
// this installation does not have yet gives none.
struct SecaoMovimento {
  std::string titulo;
  std::vector<std::string> colunas;
  std::vector<std::vector<std::string>> linhas;
  std::vector<std::string> rodape;  // "Total: 1.234,56", ...
};
std::vector<SecaoMovimento> MovimentoEstoque(db::Connection& c, const rtl::Date& inicio, const rtl::Date& fim,
                                             bool completo);
// The sections as one list report: each section's title, its column heads, its rows and
// its footer lines.
acesso::Listagem ListagemMovimento(const std::vector<SecaoMovimento>& secoes, const rtl::Date& inicio,
                                   const rtl::Date& fim);

}  // namespace estoque
