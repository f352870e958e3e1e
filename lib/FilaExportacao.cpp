#include "lib/FilaExportacao.h"

#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/text.h"
#include "platform/ui/messages.h"

namespace lib {
namespace {

// A shared registry copied to the branches.
struct Compartilhado {
  const char* tabela;
  const char* fila;
  const char* campoItem;
  const char* configInserir;
  const char* configInserirCompra;
  const char* configExcluir;
  const char* tarefa;  // worker names: "TExportaFilial" / "TExcluiFilial" + this
};

constexpr Compartilhado kCompartilhados[] = {
    {"tproduto", "tfilialproduto", "Produto", "FilialCompEstoqueInserir",
     "FilialCompEstoqueInserirCompra", "FilialCompEstoqueExcluir", "Produto"},
    {"tgrupo", "tfilialgrupo", "Grupo", "FilialCompGrupoInserir", nullptr,
     "FilialCompGrupoExcluir", "Grupo"},
    {"tmarca", "tfilialmarca", "Marca", "FilialCompMarcaInserir", nullptr,
     "FilialCompMarcaExcluir", "Marca"},
    {"tmedida", "tfilialmedida", "Medida", "FilialCompMedidaInserir", nullptr,
     "FilialCompMedidaExcluir", "Medida"},
    {"tmedidamodelo", "tfilialmedidamodelo", "MedidaModelo", "FilialCompMedidaModeloInserir",
     nullptr, "FilialCompMedidaModeloExcluir", "MedidaModelo"},
    {"tprodutoregcom", "tfilialregracompraproduto", "Regra",
     "FilialCompRegraCompraProdutoInserir", nullptr, "FilialCompRegraCompraProdutoExcluir",
     "RegraCompraProduto"},
    {"tcaixaconta", "tfilialcaixaconta", "Conta", "FilialCompCaixaContaInserir", nullptr,
     "FilialCompCaixaContaExcluir", "CaixaConta"},
    {"ttipopagamento", "tfilialtipopagamento", "TipoPagamento", "FilialCompTipoPagamentoInserir",
     nullptr, "FilialCompTipoPagamentoExcluir", "TipoPagamento"},
    {"tnaturezaoperacao", "tfilialnaturezaoperacao", "NaturezaOperacao",
     "FilialCompNaturezaOperacaoInserir", nullptr, "FilialCompNaturezaOperacaoExcluir",
     "NaturezaOperacao"},
};

// The tables copied to the cloud database and their workers' names.
constexpr std::pair<const char*, const char*> kNuvem[] = {
    {"tcli", "Cliente"}, {"tveic", "Veiculo"}, {"tproduto", "Produto"}, {"tvenda", "Venda"}};

const char* kSelectFiliais =
    "SELECT Controle FROM tfilial WHERE CpfCnpj <> :pCnpj AND Ativo IS NULL ORDER BY Controle";

// The opposite action; throws for anything but "I" and "E".
std::string oposta(const std::string& acao) {
  if (acao == "I") return "E";
  if (acao == "E") return "I";
  throw std::invalid_argument("Ação de exportação inválida: '" + acao + "'.");
}

// Runs `f` in the caller's transaction (failures reach the caller) or, without one,
// shows the routine's box on failure and answers `falha`.
template <typename T, typename F>
T protegido(db::Connection& c, const char* operacao, T falha, F f) {
  if (c.inTransaction()) return f();
  try {
    return f();
  } catch (const std::exception& e) {
    ui::showError(operacao, e.what());
    return falha;
  }
}

// A key as the queue's columns compare it: letters in either case, accented ones
// included, and trailing blanks are the same key.
std::string comparavel(const std::string& chave) { return rtl::UpperCase(rtl::TrimRight(chave)); }

// The one rule of every queue: queues `acao` for the keys (`colunaA` = `valorA`,
// `colunaB` = each of `itens`) of queue table `fila`. A key whose same action is pending
// keeps that row and gets no other; every other key gets one row; the opposite action
// pending for a key is dropped. A key given twice is queued once. One read for the
// batch, one insert for the rows it needs, a delete only when an opposite action was
// pending. The read locks what it reads: a row a replication run holds while it sends
// it is waited for, so a save made meanwhile sees it gone and queues its change again
// instead of counting on a row about to be deleted. The column names are quoted
// identifiers.
void enfileira(db::Connection& c, const std::string& fila, const std::string& colunaA, const db::Param& valorA,
               const std::string& colunaB, const std::vector<std::string>& itens, const std::string& acao) {
  const std::string contraria = oposta(acao);
  std::vector<std::string> chaves;
  std::unordered_set<std::string> vistas;
  for (const std::string& i : itens)
    if (vistas.insert(comparavel(i)).second) chaves.push_back(i);
  if (chaves.empty()) return;
  const std::string q = db::quoteIdentifier(fila);
  db::Params p{{"pA", valorA}, {"pAcao", acao}, {"pContraria", contraria}};
  std::string lista;
  for (std::size_t i = 0; i < chaves.size(); ++i) {
    const std::string n = "pB" + std::to_string(i);
    p.set(n, chaves[i]);
    lista += (i ? ", :" : ":") + n;
  }
  std::unordered_set<std::string> mesma;
  std::vector<std::string> contrarias;
  for (const auto& r : c.query("SELECT " + colunaB + " AS Item, Acao FROM " + q + " WHERE " + colunaA + " = :pA AND " +
                                   colunaB + " IN (" + lista + ") LOCK IN SHARE MODE",
                               p)) {
    const std::string a = comparavel(r["Acao"].asString());
    if (a == acao) mesma.insert(comparavel(r["Item"].asString()));
    else if (a == contraria) contrarias.push_back(r["Item"].asString());
  }
  std::string valores;
  for (std::size_t i = 0; i < chaves.size(); ++i)
    if (!mesma.contains(comparavel(chaves[i])))
      valores += (valores.empty() ? "(:pA, :pB" : ", (:pA, :pB") + std::to_string(i) + ", :pAcao)";
  if (!valores.empty())
    c.execute("INSERT INTO " + q + " (" + colunaA + ", " + colunaB + ", Acao) VALUES " + valores, p);
  if (contrarias.empty()) return;
  std::string apagar;
  for (std::size_t i = 0; i < contrarias.size(); ++i) {
    const std::string n = "pD" + std::to_string(i);
    p.set(n, contrarias[i]);
    apagar += (i ? ", :" : ":") + n;
  }
  c.execute("DELETE FROM " + q + " WHERE " + colunaA + " = :pA AND Acao = :pContraria AND " + colunaB + " IN (" +
                apagar + ")",
            p);
}

// The cloud queue's rows of `itens` of `tabela`, in the caller's transaction or under the
// routine's box.
bool adicionaGeral(db::Connection& c, const std::string& tabela, const std::vector<std::string>& itens,
                   const std::string& acao) {
  return protegido(c, "AdicionaItemExportarGeral", false, [&] {
    enfileira(c, "texportageral", "Tabela", tabela, "Item", itens, acao);
    return true;
  });
}

}  // namespace

void MarcaVersaoFilial(db::Connection& c, const std::string& tabelaFila, std::int64_t item,
                       const std::string& origem) {
  const Compartilhado* reg = nullptr;
  for (const auto& r : kCompartilhados)
    if (tabelaFila == r.fila) reg = &r;
  if (!reg) throw std::invalid_argument("Fila de filial desconhecida: '" + tabelaFila + "'.");
  c.execute("INSERT INTO tfilialversao (Tabela, Item, DataHora, Origem) VALUES (:pT, :pI, UTC_TIMESTAMP(6), :pO) "
            "ON DUPLICATE KEY UPDATE DataHora = VALUES(DataHora), Origem = VALUES(Origem)",
            {{"pT", std::string(reg->tabela)}, {"pI", item}, {"pO", origem}});
}

bool ExisteFilial(db::Connection& c, const std::string& cnpjEmpresa) {
  if (!ValidaCNPJ(cnpjEmpresa) && !ValidaCPF(cnpjEmpresa)) return false;
  return protegido(c, "consultar se existe filial", false, [&] {
    return !c.query(kSelectFiliais, {{"pCnpj", RemoveMascara(cnpjEmpresa)}}).empty();
  });
}

bool AdicionaItemExportarFilial(db::Connection& c, const std::string& cnpjEmpresa,
                                const std::string& tabelaFila, const std::string& campoItem,
                                const std::string& acao, std::int64_t item) {
  return protegido(c, "AdicionaItemExportarFilial", false, [&] {
    oposta(acao);
    for (const char* col : {"Filial", "Acao"}) schema::requireColumn(tabelaFila, col);
    schema::requireColumn(tabelaFila, campoItem);
    const std::string campo = db::quoteIdentifier(campoItem);
    const auto filiais = c.query(kSelectFiliais, {{"pCnpj", RemoveMascara(cnpjEmpresa)}});
    if (acao == "I" && !filiais.empty()) MarcaVersaoFilial(c, tabelaFila, item, RemoveMascara(cnpjEmpresa));
    for (const auto& f : filiais) {
      enfileira(c, tabelaFila, "Filial", f["Controle"].asInt(), campo, {std::to_string(item)}, acao);
      ui::service().processEvents();
    }
    return true;
  });
}

bool AdicionaItemExportarGeral(db::Connection& c, const std::string& tabela,
                               const std::string& item, const std::string& acao) {
  return adicionaGeral(c, tabela, {item}, acao);
}

std::string EnfileiraFilial(db::Connection& c, const std::string& cnpjEmpresa,
                            const std::string& tabelaMestre, const std::string& acao,
                            std::int64_t controle, bool daCompra) {
  const Compartilhado* reg = nullptr;
  for (const auto& r : kCompartilhados)
    if (tabelaMestre == r.tabela) reg = &r;
  const bool configurado = protegido(c, "AdicionaItemExportarFilial", false, [&] {
    if (!reg) throw std::invalid_argument("Tabela sem fila de filial: '" + tabelaMestre + "'.");
    oposta(acao);
    const char* chave = acao == "E"                          ? reg->configExcluir
                        : daCompra && reg->configInserirCompra ? reg->configInserirCompra
                                                                : reg->configInserir;
    return RetornaConfiguracao(c, chave) == "SIM";
  });
  if (!configurado || !ExisteFilial(c, cnpjEmpresa)) return {};
  if (!AdicionaItemExportarFilial(c, cnpjEmpresa, reg->fila, reg->campoItem, acao, controle))
    return {};
  return std::string(acao == "I" ? "TExportaFilial" : "TExcluiFilial") + reg->tarefa;
}

std::string EnfileiraNuvemLote(db::Connection& c, const std::string& tabelaMestre,
                               const std::vector<std::string>& itens, const std::string& acao) {
  const char* tarefa = nullptr;
  for (const auto& [t, n] : kNuvem)
    if (tabelaMestre == t) tarefa = n;
  const bool conhecida = protegido(c, "AdicionaItemExportarGeral", false, [&] {
    if (!tarefa) throw std::invalid_argument("Tabela sem fila da nuvem: '" + tabelaMestre + "'.");
    return true;
  });
  if (!conhecida || itens.empty() || !adicionaGeral(c, tabelaMestre, itens, acao)) return {};
  return std::string(acao == "I" ? "TExportaGeral" : "TExcluiGeral") + tarefa;
}

std::string EnfileiraNuvem(db::Connection& c, const std::string& tabelaMestre,
                           const std::string& item, const std::string& acao) {
  return EnfileiraNuvemLote(c, tabelaMestre, {item}, acao);
}

}  // namespace lib
