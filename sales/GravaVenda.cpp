#include "sales/GravaVenda.h"

#include <map>
#include <set>
#include <stdexcept>

#include "lib/ConsultaCampo.h"
#include "lib/FilaExportacao.h"
#include "lib/SequenciaMecanico.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/ui/messages.h"
#include "registry/products/Agendamento.h"
#include "registry/products/Configuracoes.h"
#include "sales/ExcluiVenda.h"
#include "platform/db/impasse.h"

namespace vendas {
namespace {

bool ligado(db::Connection& c, const std::string& chave) { return lib::RetornaConfiguracao(c, chave) == "SIM"; }

GravacaoVenda grava(db::Connection& c, Venda& v, bool alterando, const rtl::DateTime& agora,
                    const std::string& cnpjEmpresa, const RegrasVenda& regras) {
  const rtl::Date hoje = agora.date;
  const bool temVeiculo = v.veiculo > 0;
  // An alteration rewrites a sale it locks by its number: read committed keeps the gap
  // beside that number free for the next new sale, which meanwhile may hold products
  // this alteration is about to lock.
  db::Transaction t(c, alterando ? db::Isolation::ReadCommitted : db::Isolation::Default);

  CabecalhoDocumento h;
  if (alterando) {
    // The stored sale is locked, its mechanic kept, and its rows undone before it is written again.
    auto r = c.query("Select Mecanico,DocFiscal,NumFiscal From tvenda Where Documento = :pD And Numero = :pN for update",
                     {{"pD", v.documento}, {"pN", v.numero}});
    if (r.empty()) throw std::runtime_error("A venda " + v.documento + " " + v.numero + " não existe mais.");
    // A fiscal document issued meanwhile at another workstation keeps the sale as it is.
    if (!AlteraExcluiFiscal(r[0]["DocFiscal"].asString(), r[0]["NumFiscal"].asString()))
      throw GravacaoRecusada(TextoDocumentoFiscal("alterada"));
    // An approved card payment is not deleted by an alteration: entering the payment
    // again would charge the card twice. Checked under the sale's lock.
    if (!c.query("SELECT 1 FROM trecebimento WHERE Tef = 'S' AND Documento = :pD AND Numero = :pN LIMIT 1",
                 {{"pD", v.documento}, {"pN", v.numero}})
             .empty())
      throw GravacaoRecusada(TextoRecebimentoTEF());
    if (!r[0]["Mecanico"].isNull() && r[0]["Mecanico"].asInt() >= 1) h.mecanico = r[0]["Mecanico"].asInt();
    ExcluiRegistrosVenda(c, v.documento, v.numero, true);
  } else {
    v.documento = "NC";
    if (v.numero.empty()) {
      v.numero = ProximoNumero(c, DestinoVenda());
    } else if (!c.query("Select Numero From tvenda Where Numero = :pN for update", {{"pN", v.numero}}).empty()) {
      // A typed number: another workstation may have saved it since the field was left.
      throw GravacaoRecusada(TextoNumeroExistente());
    }
    h.mecanico = MecanicoDaVez(c, DestinoVenda(), v.itens, hoje);
  }

  h.documento = v.documento;
  h.numero = v.numero;
  std::set<std::int64_t> codigos;
  for (const auto& i : v.itens) codigos.insert(i.codigo);
  const auto produtos = LeProdutosDocumento(c, codigos, true);
  if (regras.recusaProdutoAusente)
    for (const auto& i : v.itens)
      if (!produtos.count(i.codigo))
        throw GravacaoRecusada("Erro de localização no item " + i.descricao +
                               ", não foi possivel localiza-lo no Cadastro de Produtos.\r\rSolução: Retire o item da "
                               "venda ou corrija o Cadastro de Produtos e depois tente novamente.");
  // Selling without stock off: the entry's check is made again under the product locks,
  // so two workstations never both sell the last unit.
  std::vector<QuantidadeItem> quantidades;
  for (const auto& i : v.itens) quantidades.push_back({i.codigo, i.quantidade, i.descricao});
  if (ItemSemEstoque(c, produtos, quantidades, regras.permiteSemEstoque)) throw GravacaoRecusada(TextoSemEstoque(), "Informação do Sistema");
  const auto linhas = MontaDocumento(c, v, produtos, {temVeiculo, true}, agora, h);
  if (temVeiculo) {
    std::string modelo = v.modeloVeiculo;
    if (modelo.empty()) modelo = ModeloVeiculoVenda(c, v.modeloCodigo, v.obsVeiculo);
    if (!modelo.empty()) h.veiculo = modelo.substr(0, 50);
  }
  InsereCabecalho(c, DestinoVenda(), h);

  const EfeitosVenda efeitos = LeEfeitosVenda(c, cnpjEmpresa);
  const bool comPedido = !v.itens.empty() && !v.itens[0].pedido.empty();
  bool medidaFila = false;
  for (const auto& [l, produto, item] : linhas) {
    // The item is written on the sale's date; its stock and the scrap move relatively.
    LinhaDocumento linha = l;
    if (EscreveItemVenda(c, v.numero, linha, produto->lido, efeitos, {v.data, agora.time}, v.vendedor))
      medidaFila = true;
    for (const auto& rd : v.retornos) {
      if (rd.numMaterial != l.numMaterial) continue;
      c.execute(
          "insert into tretornodefeito ( Documento, Numero, Data, NumMaterial, DocOrigem, NumOrigem, NumMatOrigem, "
          "NumItemOrigem, MecOrigem) values ( :pDocumento, :pNumero, :pData, :pNumMaterial, :pDocOrigem, "
          ":pNumOrigem, :pNumMatOrigem, :pNumItemOrigem, :pMecOrigem)",
          {{"pDocumento", v.documento}, {"pNumero", v.numero}, {"pData", v.data}, {"pNumMaterial", rd.numMaterial},
           {"pDocOrigem", rd.docOrigem}, {"pNumOrigem", rd.numOrigem}, {"pNumMatOrigem", rd.numMatOrigem},
           {"pNumItemOrigem", rd.numItemOrigem},
           {"pMecOrigem", rd.mecOrigem > 0 ? db::Param(rd.mecOrigem) : db::Param(nullptr)}});
    }
    if (comPedido && !item->pedido.empty())
      c.execute(
          "insert into tvendanfeped ( Documento, Numero, NumItem, Pedido, ItemPedido) values ( :pDocumento, "
          ":pNumero, :pNumItem, :pPedido, :pItemPedido)",
          {{"pDocumento", v.documento}, {"pNumero", v.numero}, {"pNumItem", static_cast<std::int64_t>(l.numItem)},
           {"pPedido", item->pedido}, {"pItemPedido", item->itemPedido}});
  }
  if (!lib::AdicionaItemExportarGeral(c, "tvenda", v.documento + v.numero, "I"))
    throw std::runtime_error("Não foi possivel enfileirar a venda para a nuvem.");
  t.commit();

  GravacaoVenda g{v.numero, {}};
  if (schema::tableExists(c, "ttelemarketing") && lib::VerificaSeCampoJaExiste(c, "Controle", "ttelemarketing", "1"))
    g.tarefas.push_back("TVerificaAssociaCotacaoVenda|" + v.documento + "|" + v.numero);
  if (medidaFila) g.tarefas.push_back("TExportaFilialMedidaModelo");
  g.tarefas.push_back("TExportaGeralVenda");
  return g;
}

}  // namespace

std::string TextoNumeroExistente() { return "Atenção ja existe uma venda com este numero, consulte o ja existente."; }

std::optional<RecusaVenda> ValidaVenda(db::Connection& c, const Venda& v, bool alterando, const RegrasVenda& regras) {
  if (v.cliente <= 0) return RecusaVenda{"O Cliente tem que ser preenchido.", "CbCliente"};
  if (v.vendedor < 1) return RecusaVenda{"O Vendedor tem que ser preenchido.", "DbVendedor"};
  // Both settings of the checks in one statement.
  auto k = produtos::LeConfiguracoes(c, {regras.obrigatorioPlaca, regras.registroIdentico});
  if (k[regras.obrigatorioPlaca] == "SIM" && v.veiculo <= 0)
    return RecusaVenda{"A Placa tem que ser preenchido.", "DBVeiculo"};
  if (v.veiculo > 0 && v.km.empty()) return RecusaVenda{"A Kilometragem tem que ser preenchido.", "EditKm"};
  if (v.itens.empty()) return RecusaVenda{"Pelo menos um produto tem que ser preenchido.", "EditCodigo"};
  if (const auto r = RecusaTotalNegativo(v.itens, v.valores)) return RecusaVenda{*r, ""};
  if (!alterando && k[regras.registroIdentico] == "SIM" &&
      lib::ConsultaRegistroIgual(c, "Venda", CalculaTotal(v.itens, v.valores).total.display(2),
                                 static_cast<int>(v.cliente)))
    return RecusaVenda{
        "Erro: Inteligencia artificial detectou um lançamento identico.\r\rSolução: Verifique se este registro ja não "
        "foi lançado por outro usuario.",
        ""};
  return std::nullopt;
}

std::string ModeloVeiculoVenda(db::Connection& c, std::int64_t modelo, const std::string& obsVeiculo) {
  if (modelo >= 1) return lib::RetornaValorCampo(c, "modelo", "fp_modelo", "codigo_modelo", std::to_string(modelo));
  const auto primeira = obsVeiculo.find('"'), ultima = obsVeiculo.rfind('"');
  if (primeira == std::string::npos || ultima == primeira) return {};
  if (!ligado(c, "AssumeModeloVeiculoAspasDuplaObs")) return {};
  return lib::ExtraiEntreCaracteres(obsVeiculo, "\"");
}

GravacaoVenda GravaVenda(db::Connection& c, Venda& v, bool alterando, const rtl::DateTime& agora,
                         const std::string& cnpjEmpresa, const RegrasVenda& regras) {
  const bool sorteia = !alterando && v.numero.empty();
  // Declared before the transaction: no box waits for the user while the save holds the
  // number counter and the product rows.
  AvisosAdiados avisos;
  try {
    return db::RepeteNoImpasse([&] {
      if (sorteia) v.numero.clear();  // a number drawn by a rolled-back attempt went back
      return grava(c, v, alterando, agora, cnpjEmpresa, regras);
    });
  } catch (...) {
    if (sorteia) v.numero.clear();  // the number went back with the rollback
    throw;
  }
}

}  // namespace vendas
