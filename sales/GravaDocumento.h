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
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "sales/Documento.h"

namespace db {
class Connection;
}

namespace vendas {

// The warnings of secondary rows raised while a save holds its row locks: while an
// object of this class lives on the thread, they are kept and shown when it ends (after
// the commit or the rollback), so no box waits for the user with other workstations'
// numbering blocked. Without one they are shown at once.
class AvisosAdiados {
 public:
  AvisosAdiados();
  ~AvisosAdiados();
  AvisosAdiados(const AvisosAdiados&) = delete;
  AvisosAdiados& operator=(const AvisosAdiados&) = delete;
  const std::vector<std::string>& avisos() const { return avisos_; }
  friend void Aviso(const std::string& texto);

 private:
  std::vector<std::string> avisos_;
  AvisosAdiados* anterior_;
};
// A warning box (exclamation icon), kept while AvisosAdiados lives.
void Aviso(const std::string& texto);

// A save refused by a rule checked under its row locks (the stock run out, the quote
// converted at another workstation, a card payment approved meanwhile): nothing was
// written, and the screen shows the text in a box with the caption and the error icon,
// keeping the user's input.
class GravacaoRecusada : public std::runtime_error {
 public:
  explicit GravacaoRecusada(const std::string& texto, std::string titulo = "Mensagem do sistema")
      : std::runtime_error(texto), titulo_(std::move(titulo)) {}
  const std::string& titulo() const { return titulo_; }

 private:
  std::string titulo_;
};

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
  rtl::Decimal total, valor, desconto, comissao, custoReal, totalMO, totalMT, margem, vlrMargem, extra;
  ValoresCabecalho valores;
};

// One item row as stored.
struct LinhaDocumento {
  std::int64_t numMaterial = 0;
  std::string produto;
  rtl::Decimal quantidade, custo, total, custoReal, vlrDesconto, comissao, extra, vlrMargem, margem;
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

// The mechanic whose turn it is for a new document of the kind, when one item is not in
// the scrap and carcass groups (DefiniGrupoSucataCarcaca).
std::optional<std::int64_t> MecanicoDaVez(db::Connection& c, const Destino& d, const std::vector<ItemDocumento>& itens,
                                          const rtl::Date& hoje);

// The products of a document's items as its save needs them, read at once; `trava` locks
// their rows in key order, so two saves of the same products take them in the same order
// and a deletion that returns stock in key order waits instead of crossing them. A code
// not in the registry is missing from the answer.
struct ProdutoDocumento {
  ProdutoLido lido;
  rtl::Decimal custo, comissao, estoque;
  std::string tis;  // the first two characters of TipoItemSped
};
using ProdutosDocumento = std::map<std::int64_t, ProdutoDocumento>;
ProdutosDocumento LeProdutosDocumento(db::Connection& c, const std::set<std::int64_t>& codigos, bool trava);

// With PermiteVendaSemEstoque "NAO": the first product (in the order of `itens`) whose
// items together take more than its stock as read under the lock; nothing when all fit
// or the setting allows selling without stock. Products not read are passed over.
struct QuantidadeItem {
  std::int64_t codigo = 0;
  rtl::Decimal quantidade;
  std::string descricao;
};
// `configuracao` names the setting (the point of sale has its own).
std::optional<QuantidadeItem> ItemSemEstoque(db::Connection& c, const ProdutosDocumento& produtos,
                                              const std::vector<QuantidadeItem>& itens,
                                              const char* configuracao = "PermiteVendaSemEstoque");

// The header and rows a quote or sale stores from the editor's items, with the figures
// the header sums from its rows (cost, commission, extra, labour and goods totals,
// margin). Fills every header field but the kind, number, mechanic and vehicle name.
// A row whose product was not read is left out with the warning.
struct LinhaMontada {
  LinhaDocumento l;
  const ProdutoDocumento* produto;
  const ItemDocumento* item;
};
struct RegrasDocumento {
  bool temVeiculo = false;
  // The quote keeps the last service row's and the last goods row's total, the sale
  // their sums.
  bool somaTotaisMOMT = false;
};
std::vector<LinhaMontada> MontaDocumento(db::Connection& c, const Orcamento& o, const ProdutosDocumento& produtos,
                                         const RegrasDocumento& regras, const rtl::DateTime& agora,
                                         CabecalhoDocumento& h);

// Saves a new quote (number drawn when empty) or an altered one (its old rows replaced
// under its own number, the mechanic it had kept, its lock released), in one
// transaction. Answers the number.
std::string GravaOrcamento(db::Connection& c, Orcamento& o, bool alterando, const rtl::DateTime& agora);

}  // namespace vendas
