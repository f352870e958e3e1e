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
#include "sales/ExcluiVenda.h"
#include "platform/db/impasse.h"

namespace vendas {
namespace {

const Decimal kCem = Decimal::inteiro(100);

Decimal dec(const db::Field& f) { return f.isNull() ? Decimal() : Decimal::doBanco(f.asString()).value_or(Decimal()); }

bool ligado(db::Connection& c, const std::string& chave) { return lib::RetornaConfiguracao(c, chave) == "SIM"; }

void avisoErro(const std::string& acao, const std::exception& e) {
  ui::showMessage("Ação: " + acao + "\r\rErro: " + e.what() + "\r\r" + ui::kSupportSolution, ui::Icon::Error);
}

// The mechanic whose turn it is, when one item is not scrap or a carcass.
std::optional<std::int64_t> mecanicoDaVez(db::Connection& c, const Venda& v, const rtl::Date& hoje) {
  const int m = lib::DefineMecanicoSequencia(c, "tvenda", hoje);
  if (m <= 0) return std::nullopt;
  const std::string sucata = lib::RetornaConfiguracao(c, "DefiniGrupoSucataCarcaca");
  for (const auto& i : v.itens) {
    const std::string g = lib::RetornaValorCampo(c, "Grupo", "tproduto", "Controle", std::to_string(i.codigo));
    if (sucata.empty() || sucata == "0" || !lib::VerificaSeGrupoEstaNaConfiguracaoPelaString(g, sucata)) return m;
  }
  return std::nullopt;
}

std::optional<rtl::Date> dataDefinida(const db::Field& f) {
  if (f.isNull()) return std::nullopt;
  const rtl::Date d = f.asDate();
  if (d.isNull() || d == rtl::Date{1899, 12, 30}) return std::nullopt;
  return d;
}

// The products as the sale's rows need them, read at once and locked in key order, so
// two sales of the same products take their rows in the same order and a deletion that
// returns stock in key order waits instead of crossing them.
struct ProdutoVenda {
  ProdutoLido lido;
  Decimal custo, comissao;
  std::string tis;
};
std::map<std::int64_t, ProdutoVenda> leProdutos(db::Connection& c, const std::vector<ItemDocumento>& itens) {
  std::map<std::int64_t, ProdutoVenda> r;
  std::set<std::int64_t> codigos;
  for (const auto& i : itens) codigos.insert(i.codigo);
  if (codigos.empty()) return r;
  std::string lista;
  db::Params p;
  int n = 0;
  for (auto k : codigos) {
    const std::string nome = "p" + std::to_string(n++);
    lista += (lista.empty() ? ":" : ", :") + nome;
    p.set(nome, k);
  }
  for (const auto& row : c.query(
           "Select Controle,Custo,Grupo,Comissao,TipoItemSped,Medida,Durabilidade,Validade,DataUltimaCompra,"
           "DataUltimaVenda From tproduto Where Controle In (" + lista + ") Order By Controle For Update",
           p)) {
    ProdutoVenda v;
    v.lido.controle = row["Controle"].asInt();
    v.lido.grupo = row["Grupo"].isNull() ? 0 : row["Grupo"].asInt();
    v.lido.medida = row["Medida"].isNull() ? 0 : row["Medida"].asInt();
    v.lido.durabilidade = row["Durabilidade"].asString();
    v.lido.validade = row["Validade"].asString();
    v.lido.ultimaCompra = dataDefinida(row["DataUltimaCompra"]);
    v.lido.ultimaVenda = dataDefinida(row["DataUltimaVenda"]);
    v.custo = dec(row["Custo"]);
    v.comissao = dec(row["Comissao"]);
    v.tis = row["TipoItemSped"].asString().substr(0, 2);
    r.emplace(v.lido.controle, std::move(v));
  }
  return r;
}

GravacaoVenda grava(db::Connection& c, Venda& v, bool alterando, const rtl::DateTime& agora,
                    const std::string& cnpjEmpresa) {
  const rtl::Date hoje = agora.date;
  const bool temVeiculo = v.veiculo > 0;
  const std::string coringa = lib::RetornaConfiguracao(c, "ProdutoProdutoCoringa");
  db::Transaction t(c);

  CabecalhoDocumento h;
  if (alterando) {
    // The stored sale is locked, its mechanic kept, and its rows undone before it is written again.
    auto r = c.query("Select Mecanico From tvenda Where Documento = :pD And Numero = :pN for update",
                     {{"pD", v.documento}, {"pN", v.numero}});
    if (r.empty()) throw std::runtime_error("A venda " + v.documento + " " + v.numero + " não existe mais.");
    if (!r[0]["Mecanico"].isNull() && r[0]["Mecanico"].asInt() >= 1) h.mecanico = r[0]["Mecanico"].asInt();
    ExcluiRegistrosVenda(c, v.documento, v.numero);
  } else {
    v.documento = "NC";
    if (v.numero.empty()) v.numero = ProximoNumero(c, DestinoVenda());
    h.mecanico = mecanicoDaVez(c, v, hoje);
  }

  h.documento = v.documento;
  h.numero = v.numero;
  h.cliente = v.cliente;
  h.vendedor = v.vendedor;
  if (temVeiculo) {
    h.placa = v.placa;
    std::string modelo = v.modeloVeiculo;
    if (modelo.empty()) modelo = ModeloVeiculoVenda(c, v.modeloCodigo, v.obsVeiculo);
    if (!modelo.empty()) h.veiculo = modelo.substr(0, 50);
    h.km = v.km;
  }
  h.data = v.data;
  h.hora = agora.time;
  h.cepRegiao = CepRegiao(c, v.cliente);
  if (v.transportadora > 0) h.transportadora = v.transportadora;
  h.finalizada = "SIM";
  h.tipoFrete = v.tipoFrete.substr(0, 1);
  if (!v.tipoVolume.empty()) h.tipoVolume = v.tipoVolume;
  if (!v.quantidadeVolume.empty()) h.quantidadeVolume = std::stoll(v.quantidadeVolume);
  h.valores = v.valores;
  const Totais tot = CalculaTotal(v.itens, v.valores);
  h.total = tot.total;
  h.desconto = tot.desconto;
  h.valor = tot.total + tot.desconto - v.valores.frete - v.valores.outras - v.valores.ipi - v.valores.st -
            v.valores.seguro;
  if (v.obs != "Informações Complementares ou Observação..." && v.obs.size() > 2) h.obs = v.obs;

  // The rows as stored, with the figures the header sums.
  struct Linha {
    LinhaDocumento l;
    ProdutoLido produto;
    const ItemDocumento* item;
  };
  std::vector<Linha> linhas;
  const auto produtos = leProdutos(c, v.itens);
  for (std::size_t pos = 0; pos < v.itens.size(); ++pos) {
    const ItemDocumento& i = v.itens[pos];
    const auto achado = produtos.find(i.codigo);
    if (achado == produtos.end()) {
      ui::showMessage("Erro de localização no item " + i.descricao +
                          ", não foi possivel localiza-lo no Cadastro de Produtos.",
                      ui::Icon::Exclamation);
      continue;
    }
    const ProdutoVenda* p = &achado->second;
    LinhaDocumento l;
    l.numMaterial = i.codigo;
    l.produto = i.descricao;
    l.quantidade = i.quantidade;
    l.custo = i.preco;
    l.total = i.total;
    l.vlrDesconto = i.desconto;
    l.extra = i.extra;
    const Decimal custoUnit = std::to_string(i.codigo) == coringa ? i.custoCoringa : p->custo;
    l.custoReal = (i.quantidade * custoUnit).arredonda(2);
    l.comissao = (p->comissao * i.total / kCem).arredonda(2);
    l.vlrMargem = l.total - l.custoReal - l.comissao - l.extra;
    l.margem = l.vlrMargem.positivo() && l.total.positivo() ? (l.vlrMargem * kCem / l.total).arredonda(2) : Decimal();
    if (p->lido.grupo != 0) l.grupo = p->lido.grupo;
    if (temVeiculo) l.placa = v.placa;
    for (std::size_t m = 0; m < v.mecanicos.size() && m < v.codigosMecanicos.size(); ++m)
      if (!i.mecanico.empty() && v.mecanicos[m] == i.mecanico) {
        l.mecanico = v.codigosMecanicos[m];
        break;
      }
    l.numItem = static_cast<int>(pos) + 1;
    l.tis = p->tis;
    if (temVeiculo) {
      try {
        l.agendamento = produtos::ProximaManutencao(v.data, p->lido.durabilidade, v.kmMediaDia, p->lido.validade);
      } catch (const std::exception& e) {
        avisoErro("Tentativa de realizar a manutenção agendada do item " + i.descricao, e);
      }
    }
    h.custoReal = h.custoReal + l.custoReal;
    h.comissao = h.comissao + l.comissao;
    h.extra = h.extra + l.extra;
    if (l.tis == "09")
      h.totalMO = h.totalMO + l.total;
    else
      h.totalMT = h.totalMT + l.total;
    linhas.push_back({l, p->lido, &i});
  }
  h.vlrMargem = h.total - h.custoReal - h.comissao - h.extra;
  h.margem = h.vlrMargem.positivo() && h.total.positivo() ? (h.vlrMargem * kCem / h.total).arredonda(2) : Decimal();
  InsereCabecalho(c, DestinoVenda(), h);

  const EfeitosVenda efeitos = LeEfeitosVenda(c, cnpjEmpresa);
  const bool comPedido = !v.itens.empty() && !v.itens[0].pedido.empty();
  bool medidaFila = false;
  for (const auto& [l, produto, item] : linhas) {
    // The item is written on the sale's date; its stock and the scrap move relatively.
    LinhaDocumento linha = l;
    if (EscreveItemVenda(c, v.numero, linha, produto, efeitos, {v.data, agora.time}, v.vendedor)) medidaFila = true;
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

std::optional<RecusaVenda> ValidaVenda(db::Connection& c, const Venda& v, bool alterando) {
  if (v.cliente <= 0) return RecusaVenda{"O Cliente tem que ser preenchido.", "CbCliente"};
  if (v.vendedor < 1) return RecusaVenda{"O Vendedor tem que ser preenchido.", "DbVendedor"};
  if (ligado(c, "VendaObrigatorioPlaca") && v.veiculo <= 0)
    return RecusaVenda{"A Placa tem que ser preenchido.", "DBVeiculo"};
  if (v.veiculo > 0 && v.km.empty()) return RecusaVenda{"A Kilometragem tem que ser preenchido.", "EditKm"};
  if (v.itens.empty()) return RecusaVenda{"Pelo menos um produto tem que ser preenchido.", "EditCodigo"};
  if (!alterando && ligado(c, "VendaVerificaRegistroIdentico") &&
      lib::ConsultaRegistroIgual(c, "Venda", CalculaTotal(v.itens, v.valores).total.mascara(2),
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
                         const std::string& cnpjEmpresa) {
  const bool sorteia = !alterando && v.numero.empty();
  try {
    return db::RepeteNoImpasse([&] {
      if (sorteia) v.numero.clear();  // a number drawn by a rolled-back attempt went back
      return grava(c, v, alterando, agora, cnpjEmpresa);
    });
  } catch (...) {
    if (sorteia) v.numero.clear();  // the number went back with the rollback
    throw;
  }
}

}  // namespace vendas
