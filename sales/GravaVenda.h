#pragma once
// The save of a sale from the sale editor: the checks before anything is written, and the
// numbered save itself in one transaction (header, items, stock lowered by relative
// statements, scrap, goal entries, tyre sizes, maintenance dates, defect returns, order
// references and the cloud queue). An altered sale is saved by removing its stored rows
// (stock returned, payment lines and receivables removed) and writing it again under its
// number, in the same transaction.
//
//   vendas::Venda v = ...;                                  // from the screen
//   if (auto r = vendas::ValidaVenda(c, v, alterando)) { box(r->texto); focus(r->campo); }
//   auto g = vendas::GravaVenda(c, v, alterando, agora, cnpj);   // throws: nothing written
//   for (auto& t : g.tarefas) lib::IniciaTarefaReplicacao(t);
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "sales/GravaDocumento.h"

namespace db {
class Connection;
}

namespace vendas {

// The sale holds what the quote holds, and its kind ("NC" for a new sale).
struct Venda : Orcamento {
  std::string documento = "NC";
  std::string obsVeiculo;  // the vehicle's Obs, for the model name in double quotes
  std::int64_t modeloCodigo = 0;  // the vehicle's Modelo (fp_modelo.codigo_modelo)
};

// The setting names and rules by which the point of sale's save differs from the sale
// editor's: its own plate, twin-sale and selling-without-stock settings, and a row whose
// product left the registry refusing the save instead of being left out.
struct RegrasVenda {
  const char* obrigatorioPlaca = "VendaObrigatorioPlaca";
  const char* registroIdentico = "VendaVerificaRegistroIdentico";
  const char* permiteSemEstoque = "PermiteVendaSemEstoque";
  bool recusaProdutoAusente = false;
};

// A refused save: the box's text and the field that gets the focus.
struct RecusaVenda {
  std::string texto;
  std::string campo;
};

// The checks of a sale before its save, in order: customer, salesperson, plate
// (VendaObrigatorioPlaca), the odometer of a chosen vehicle, at least one item, and for a
// new sale an identical sale of the customer today (VendaVerificaRegistroIdentico).
std::optional<RecusaVenda> ValidaVenda(db::Connection& c, const Venda& v, bool alterando,
                                       const RegrasVenda& regras = {});

// The model name stored with a sale: fp_modelo's name of the vehicle's model when it has
// one, else with AssumeModeloVeiculoAspasDuplaObs "SIM" the text between the first and
// the last double quote of the vehicle's Obs; empty for none.
std::string ModeloVeiculoVenda(db::Connection& c, std::int64_t modelo, const std::string& obsVeiculo);

struct GravacaoVenda {
  std::string numero;
  std::vector<std::string> tarefas;  // workers to start once committed
};

// Saves the sale (number drawn when empty, "NC"). A failure throws with nothing written;
// a drawn number goes back with the rollback and `v.numero` is empty again. A number typed
// for a new sale is refused (GravacaoRecusada) when a sale already has it, checked under
// the lock of that number; an alteration is refused when the sale has meanwhile an issued
// fiscal document or an approved card payment.
GravacaoVenda GravaVenda(db::Connection& c, Venda& v, bool alterando, const rtl::DateTime& agora,
                         const std::string& cnpjEmpresa, const RegrasVenda& regras = {});

// "Atenção ja existe uma venda com este numero, consulte o ja existente."
std::string TextoNumeroExistente();

}  // namespace vendas
