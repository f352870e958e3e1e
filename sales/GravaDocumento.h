#pragma once
// The numbered save of a commercial document and what a sale's items change around them,
// shared by the quote, the sale and the counter sale; and the deletion of a document with
// everything that points at it.
//
// Every routine that writes runs in one transaction: its own, or the caller's when one is
// open on the connection. A failure of a row that makes the document (header, item,
// stock) throws, so the whole save rolls back, the number drawn goes back with it and
// the caller shows the error with the user's input intact. Failures of secondary rows
// (scrap, goal entries, defect returns, order references, tyre-size learning) show their
// warning and the save goes on.
//
//   vendas::Orcamento o = ...;              // from the quote screen
//   std::string numero = vendas::GravaOrcamento(c, o, alterando, agora);
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "sales/Documento.h"

namespace db {
class Connection;
}

namespace vendas {

// Where a kind of document lives: header and item tables, its kind ("ORC", "NC") and the
// kind of its edit lock ("Orc", "Venda").
struct Destino {
  std::string cabecalho, itens, documento, bloqueio;
};
const Destino& DestinoOrcamento();
const Destino& DestinoVenda();

// The header row as stored (tvenda and torc have the same columns).
struct CabecalhoDocumento {
  std::string documento, numero;
  std::int64_t cliente = 0, vendedor = 0;
  std::optional<std::int64_t> mecanico, cepRegiao, transportadora, quantidadeVolume;
  std::optional<std::string> placa, veiculo, km, obs, tipoVolume;
  rtl::Date data;
  rtl::Time hora;
  std::string finalizada, tipoFrete;
  Decimal total, valor, desconto, comissao, custoReal, totalMO, totalMT, margem, vlrMargem, extra;
  ValoresCabecalho valores;
};

// One item row as stored.
struct LinhaDocumento {
  std::int64_t numMaterial = 0;
  std::string produto;
  Decimal quantidade, custo, total, custoReal, vlrDesconto, comissao, extra, vlrMargem, margem;
  std::optional<std::int64_t> grupo;
  std::optional<std::string> placa;
  std::int64_t mecanico = 0;
  int numItem = 0;
  std::optional<std::string> tis;
  std::optional<rtl::Date> agendamento;
};

// The next number of the kind: the lowest pooled number first, else the next one, drawn
// under row locks inside the current transaction. Throws when none can be drawn.
std::string ProximoNumero(db::Connection& c, const Destino& d);

void InsereCabecalho(db::Connection& c, const Destino& d, const CabecalhoDocumento& h);
void InsereLinha(db::Connection& c, const Destino& d, const std::string& documento,
                 const std::string& numero, const rtl::Date& data, const LinhaDocumento& l);

// The sales region of the customer's postal code (its first five digits), if any.
std::optional<std::int64_t> CepRegiao(db::Connection& c, std::int64_t cliente);

// What a sale's items change besides their own rows, read once per save.
struct EfeitosVenda {
  bool incrementaSucata = false;               // IncrementaEstoqueSucata "SIM"
  std::string gruposAmarelo, gruposVermelho;   // the slow-moving group lists
  bool compartilhaMedidaModelo = false;        // FilialCompMedidaModeloInserir "SIM"
  std::string cnpjEmpresa;                     // to find the other branches
};
EfeitosVenda LeEfeitosVenda(db::Connection& c, const std::string& cnpjEmpresa);

// Writes one sale item and its effects: the stock lowered by one relative statement
// (with the product's date of last sale), the scrap product's stock raised by its rule,
// the yellow or red goal entry, the tyre size learned for the vehicle's model. `produto`
// is the product row as read before the item (Medida, DataUltimaCompra, DataUltimaVenda).
// Answers true when a tyre-size link was queued for the branches.
struct ProdutoLido {
  std::int64_t controle = 0, grupo = 0, medida = 0;
  std::string durabilidade, validade;
  std::optional<rtl::Date> ultimaCompra, ultimaVenda;
};
bool EscreveItemVenda(db::Connection& c, const std::string& numero, const LinhaDocumento& l,
                      const ProdutoLido& produto, const EfeitosVenda& e, const rtl::DateTime& agora,
                      std::int64_t vendedor);

// The product as a sale item reads it; nothing when it is not in the registry.
std::optional<ProdutoLido> LeProduto(db::Connection& c, std::int64_t controle);

// Deletes a document: its defect-return links, order references, items and header; with
// `devolveNumero` its number goes to the pool for the next document of the kind.
void ExcluiDocumento(db::Connection& c, const Destino& d, const std::string& numero, bool devolveNumero);

// The quote as the editor hands it to the save.
struct Orcamento {
  std::string numero;  // empty: drawn by the save
  std::int64_t cliente = 0, vendedor = 0, transportadora = 0;
  // The chosen vehicle: its key (below 0 for none), plate, model name and km per day.
  std::int64_t veiculo = -1;
  std::string placa, modeloVeiculo, kmMediaDia, km;
  rtl::Date data;
  std::string tipoFrete, tipoVolume, quantidadeVolume, obs;
  ValoresCabecalho valores;
  std::vector<ItemDocumento> itens;
  std::vector<RetornoDefeito> retornos;
  std::vector<std::string> mecanicos;        // names, index = position in `codigosMecanicos`
  std::vector<std::int64_t> codigosMecanicos;
};

// Saves a new quote (number drawn when empty) or an altered one (its old rows replaced
// under its own number, the mechanic it had kept, its lock released), in one
// transaction. Answers the number.
std::string GravaOrcamento(db::Connection& c, Orcamento& o, bool alterando, const rtl::DateTime& agora);

}  // namespace vendas
