#include "sales/ExcluiVenda.h"

#include <optional>
#include <stdexcept>

#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/FilaExportacao.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "sales/GravaDocumento.h"
#include "platform/db/impasse.h"
#include "lib/RotinasVenda.h"
#include "sales/EstadoFiscal.h"
#include "platform/db/schema.h"

using rtl::Decimal;

namespace vendas {
namespace {


// The scrap quantity as the save stored it: "2", "1,5" (or a point decimal of older rows).
Decimal quantidadeSucata(const db::Field& f) {
  if (f.isNull()) return Decimal();
  const std::string t = f.asString();
  if (auto d = Decimal::parseDisplay(t)) return *d;
  return Decimal::parsePlain(t).value_or(Decimal());
}

Destino destino(const std::string& documento) {
  Destino d = DestinoVenda();
  d.documento = documento;
  return d;
}

void exclui(db::Connection& c, const std::string& sql, const db::Params& k) { c.execute(sql, k); }

// The defect-return links go back to the quote that became this sale, else they go.
void excluiRetornoDefeito(db::Connection& c, const std::string& documento, const std::string& numero) {
  auto orc = c.query("select Documento,Numero from torc where DocFiscal = :pDF And NumFiscal = :pNF",
                     {{"pDF", documento}, {"pNF", numero}});
  if (!orc.empty())
    c.execute("update tretornodefeito set Documento = :pD, Numero = :pN  where Documento = :pDorc and Numero = :pNorc",
              {{"pD", orc[0]["Documento"].asString()}, {"pN", orc[0]["Numero"].asString()}, {"pDorc", documento},
               {"pNorc", numero}});
  else
    c.execute("delete from tretornodefeito where Documento = :pDocumento And Numero = :pNumero",
              {{"pDocumento", documento}, {"pNumero", numero}});
}

// The items' stock back and their scrap credit taken back, every change relative.
void devolveEstoque(db::Connection& c, const std::string& documento, const std::string& numero) {
  auto itens = c.query(
      "Select NumMaterial,Produto,Quantidade,Grupo,MovSucata,NumItem From titemvenda Where Documento = :pD And "
      "Numero = :pN Order By NumMaterial, NumItem",
      {{"pD", documento}, {"pN", numero}});
  for (const auto& i : itens) {
    const std::int64_t produto = i["NumMaterial"].asInt();
    auto p = c.query("Select Controle,Medida From tproduto Where Controle = :pC", {{"pC", produto}});
    if (p.empty()) {
      Aviso("Erro de localização no item " + i["Produto"].asString() +
            ", não foi possivel localiza-lo no Cadastro de Produtos.");
      continue;
    }
    c.execute("update tproduto set Qtd = Qtd + :pQtd where Controle = :pC",
              {{"pQtd", i["Quantidade"].asDecimal().sql()}, {"pC", produto}});
    // A credit was made when MovSucata holds a quantity: it is taken back whatever the
    // setting says today, so the scrap stock ends where it was before the sale.
    const Decimal sucata = quantidadeSucata(i["MovSucata"]);
    if (!sucata.isPositive()) continue;
    auto regra = c.query(
        "SELECT ProdutoSucata, Qtd FROM tprodutosuccar WHERE (Tipo = 'Produto' AND Codigo = :pP) OR "
        "(Tipo = 'Grupo' AND Codigo = :pG) OR (Tipo = 'Medida' AND Codigo = :pM) ORDER BY Controle DESC LIMIT 1",
        {{"pP", produto},
         {"pG", i["Grupo"].isNull() ? db::Param(nullptr) : db::Param(i["Grupo"].asInt())},
         {"pM", p[0]["Medida"].isNull() ? db::Param(nullptr) : db::Param(p[0]["Medida"].asInt())}});
    if (regra.empty()) continue;
    c.execute("update tproduto set Qtd = Qtd - :pQtd where Controle = :pC",
              {{"pQtd", sucata.times(regra[0]["Qtd"].asDecimal(), 4).sql()}, {"pC", regra[0]["ProdutoSucata"].asInt()}});
  }
}

}  // namespace

bool OutroVendedor(db::Connection& c, std::int64_t vendedorVenda, std::int64_t usuario, bool acessoCompleto) {
  if (lib::RetornaConfiguracao(c, "DefiniSoMesmoVendedorAlteraExclui") != "SIM" || acessoCompleto) return false;
  const std::string v = lib::RetornaValorCampo(c, "Controle", "tvend", "Usuario", std::to_string(usuario));
  return !v.empty() && v != std::to_string(vendedorVenda);
}

namespace {

std::optional<std::string> recusaBloqueio(db::Connection& c, const std::string& numero) {
  const std::string bloqueio = lib::ConsultaBloqueioDocumento(c, "Venda", numero);
  if (bloqueio == "A") return std::string("Esta venda esta sendo alterada por outro usuario.");
  if (bloqueio == "E") return std::string("Esta venda esta sendo excluida por outro usuario.");
  return std::nullopt;
}

}  // namespace

bool AlteraExcluiFiscal(const std::string& docFiscal, const std::string& numFiscal) {
  const auto e = EstadoFiscalVenda(docFiscal, numFiscal);
  // A kind the table does not know is a document all the same.
  return e.alteraExclui.value_or(docFiscal.empty());
}

std::string TextoDocumentoFiscal(const std::string& acao) {
  return "Esta venda possui documento fiscal emitido e não pode ser " + acao + ".";
}

namespace {

std::optional<std::string> recusaFiscal(db::Connection& c, const std::string& documento, const std::string& numero,
                                        const char* acao) {
  auto r = c.query("Select DocFiscal,NumFiscal From tvenda Where Documento = :pD And Numero = :pN",
                   {{"pD", documento}, {"pN", numero}});
  if (!r.empty() && !AlteraExcluiFiscal(r[0]["DocFiscal"].asString(), r[0]["NumFiscal"].asString()))
    return TextoDocumentoFiscal(acao);
  // A number reserved for the sale's NF-e or NFC-e: the authority may hold the note as it
  // was sent, and a changed sale could never record it.
  auto reserva = c.query("Select Modelo, Numero From tnotareservada Where DocOrigem = :pD And NumOrigem = :pN And "
                         "Modelo In ('55', '65') Order By Modelo Limit 1",
                         {{"pD", documento}, {"pN", numero}});
  if (!reserva.empty())
    return "Esta venda possui o numero " + reserva[0]["Numero"].asString() + " de " +
           (reserva[0]["Modelo"].asString() == "65" ? "NFC-e" : "NF-e") + " reservado e não pode ser " + acao +
           ". Conclua a emissão da nota ou inutilize o numero reservado.";
  return std::nullopt;
}

}  // namespace

std::string BloqueioRecebimento(db::Connection& c, const std::string& documento, const std::string& numero,
                                std::int64_t recebimento) {
  std::string motivo;
  const db::Params k{{"pDO", documento}, {"pNO", numero}, {"pR", recebimento}};
  // The slip and settlement columns come with the receivables' own tables.
  const bool slip = schema::columnExists(c, "tcontasr", "NossoNumero");
  const bool quitacao = schema::columnExists(c, "tcontasr", "Quitacao");
  if (slip || quitacao) {
    auto cr = c.query(std::string("Select ") + (slip ? "NossoNumero" : "NULL AS NossoNumero") + ", " +
                          (quitacao ? "Quitacao" : "NULL AS Quitacao") +
                          " From tcontasr Where DocOrigem = :pDO And NumOrigem = :pNO And Recebimento = :pR",
                      k);
    for (const auto& r : cr)
      if (!r["NossoNumero"].asString().empty()) motivo = "Contas a receber com boleto emitido.";
    if (motivo.empty())
      for (const auto& r : cr)
        if (!r["Quitacao"].isNull()) motivo = "Contas a receber consta como ja quitada.";
  }
  if (motivo.empty() && lib::VerificaSeCaixaFechadoRecebimento(c, recebimento))
    motivo = "Lancamento de caixa consta como ja fechado.";
  auto tef = c.query("Select Tef From trecebimento Where Controle = :pR", {{"pR", recebimento}});
  if (!tef.empty() && tef[0]["Tef"].asString() == "S") motivo = "Este recebimento é uma operação TEF ativa.";
  return motivo;
}

std::string TextoRecebimentoTEF() { return "Esta venda possui recebimento TEF ativo e não pode ser excluida."; }

std::optional<std::string> RecusaAlteracaoVenda(db::Connection& c, const std::string& documento,
                                                const std::string& numero, std::int64_t vendedorVenda,
                                                std::int64_t usuario, bool acessoCompleto) {
  if (OutroVendedor(c, vendedorVenda, usuario, acessoCompleto))
    return std::string("Somente o vendedor de origem pode alterar.");
  if (auto b = recusaBloqueio(c, numero)) return b;
  if (auto f = recusaFiscal(c, documento, numero, "alterada")) return f;
  if (lib::VerificaSeExisteRecebimentoTEF(c, documento, numero)) return TextoRecebimentoTEF();
  return std::nullopt;
}

std::optional<std::string> RecusaExclusaoVenda(db::Connection& c, const std::string& documento,
                                               const std::string& numero, std::int64_t vendedorVenda,
                                               std::int64_t usuario, bool acessoCompleto) {
  if (OutroVendedor(c, vendedorVenda, usuario, acessoCompleto))
    return std::string("Somente o vendedor de origem pode excluir.");
  if (auto b = recusaBloqueio(c, numero)) return b;
  if (auto f = recusaFiscal(c, documento, numero, "excluida")) return f;
  if (lib::VerificaSeExisteRecebimentoTEF(c, documento, numero)) return TextoRecebimentoTEF();
  return std::nullopt;
}

void ExcluiRegistrosVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                          bool alteracao) {
  std::optional<db::Transaction> t;
  if (!c.inTransaction()) t.emplace(c);
  const db::Params k{{"pDO", documento}, {"pNO", numero}};
  if (alteracao) {
    // Each free payment line goes with what it posted; entering the payment again then
    // posts it once. A locked line (a slip issued, settled, a closed cash cycle) stays whole.
    for (const auto& r : c.query("Select Controle From trecebimento Where Documento = :pDO And Numero = :pNO "
                                 "Order By Controle",
                                 k)) {
      const std::int64_t rec = r["Controle"].asInt();
      if (!BloqueioRecebimento(c, documento, numero, rec).empty()) continue;
      const db::Params l{{"pDO", documento}, {"pNO", numero}, {"pR", rec}};
      exclui(c, "delete from tcontasr where DocOrigem = :pDO And NumOrigem = :pNO And Recebimento = :pR", l);
      exclui(c, "delete from tcartaor where DocOrigem = :pDO And NumOrigem = :pNO And Recebimento = :pR", l);
      exclui(c, "delete from tcaixa where DocOrigem = :pDO And NumOrigem = :pNO And Recebimento = :pR", l);
      exclui(c, "delete from trecebimento where Controle = :pR", l);
    }
    // Receivables no payment line made (entered by hand) follow the sale, as before.
    exclui(c, "delete from tcontasr where DocOrigem = :pDO And NumOrigem = :pNO And Recebimento IS NULL", k);
    exclui(c, "delete from tcartaor where DocOrigem = :pDO And NumOrigem = :pNO And Recebimento IS NULL", k);
  } else {
    exclui(c, "delete from tcontasr where DocOrigem = :pDO And NumOrigem = :pNO", k);
    exclui(c, "delete from tcartaor where DocOrigem = :pDO And NumOrigem = :pNO", k);
    exclui(c, "delete from trecebimento where Documento = :pDO And Numero = :pNO", k);
  }
  exclui(c, "delete from tcheques where Documento = :pDO And Numero = :pNO", k);
  excluiRetornoDefeito(c, documento, numero);
  exclui(c, "delete from tvendaamaverm where Documento = :pDO And Numero = :pNO", k);
  devolveEstoque(c, documento, numero);
  ExcluiDocumento(c, destino(documento), numero, false);  // order references, items, header
  exclui(c, "delete from tcotacaovenda where Documento = :pDO And Numero = :pNO", k);
  exclui(c, "delete from tvendamaoobra where Documento = :pDO And Numero = :pNO", k);
  exclui(c, "delete from tvendagartotal where Documento = :pDO And Numero = :pNO", k);
  if (t) t->commit();
}

namespace {

std::string excluiVenda(db::Connection& c, const std::string& documento, const std::string& numero) {
  // Read committed, as the alteration: the deletion locks the rows of this sale alone.
  db::Transaction t(c, db::Isolation::ReadCommitted);
  // The number is pooled before anything is locked: a save drawing a number at the same
  // time holds the pool, and then inserts its header beside this sale's number, where the
  // row lock below also covers the gap; taken first, that lock would make each wait for
  // the other. A sale that is gone rolls the pooled number back with the rest.
  c.execute("insert into tnumero ( Documento, Numero) values ( :pDocumento, :pNumero)",
            {{"pDocumento", documento}, {"pNumero", numero}});
  // The row is locked next, so two workstations never both delete one sale.
  auto venda = c.query("select Numero,DocFiscal,NumFiscal from tvenda where Documento = :pD And Numero = :pN for update",
                       {{"pD", documento}, {"pN", numero}});
  if (venda.empty()) throw std::runtime_error("A venda " + documento + " " + numero + " não existe mais.");
  if (!AlteraExcluiFiscal(venda[0]["DocFiscal"].asString(), venda[0]["NumFiscal"].asString()))
    throw GravacaoRecusada(TextoDocumentoFiscal("excluida"));
  if (lib::VerificaSeExisteRecebimentoTEF(c, documento, numero)) throw GravacaoRecusada(TextoRecebimentoTEF());
  const db::Params k{{"pDO", documento}, {"pNO", numero}};
  exclui(c, "delete from tcaixa where DocOrigem = :pDO And NumOrigem = :pNO", k);
  ExcluiRegistrosVenda(c, documento, numero);
  // The quotes that became this sale are found by a plain read and freed by their key:
  // an update by DocFiscal would lock every quote row (no index has the column), and so
  // wait for, and deadlock with, every conversion under way at another workstation.
  for (const auto& o : c.query("select Controle from torc where DocFiscal = :pDF And NumFiscal = :pNF",
                               {{"pDF", documento}, {"pNF", numero}}))
    c.execute("update torc set DocFiscal = NULL, NumFiscal = NULL, Edit = NULL where Controle = :pC And "
              "DocFiscal = :pDF And NumFiscal = :pNF",
              {{"pC", o["Controle"].asInt()}, {"pDF", documento}, {"pNF", numero}});
  if (!lib::AdicionaItemExportarGeral(c, "tvenda", documento + numero, "E"))
    throw std::runtime_error("Não foi possivel enfileirar a exclusão da venda para a nuvem.");
  t.commit();
  return "TExcluiGeralVenda";
}

}  // namespace

std::string ExcluiVenda(db::Connection& c, const std::string& documento, const std::string& numero) {
  if (documento.empty() || numero.empty()) throw std::invalid_argument("Venda sem documento ou numero.");
  AvisosAdiados avisos;  // shown once the deletion's transaction has ended
  return db::RepeteNoImpasse([&] { return excluiVenda(c, documento, numero); });
}

}  // namespace vendas
