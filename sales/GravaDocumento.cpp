/*
 * Writes quotes and sales to the database as one header row and numbered item rows, with the
 * Destino telling which tables, document type and lock name apply. A quote goes through
 * GravaOrcamento, which in one transaction draws a number or deletes the old rows, reads the
 * products, has MontaDocumento work out lines and totals, and inserts them. For a sale,
 * EscreveItemVenda adds to each line its effects on stock, scrap, sales highlights and tyre sizes.
 * Failures in secondary rows become warnings and the save goes on, except for a deadlock, which is
 * thrown again. AvisosAdiados holds warnings back until its scope ends.
 */
#include "sales/GravaDocumento.h"

#include <map>
#include <stdexcept>

#include "lib/Bloqueio.h"
#include "lib/ConsultaCampo.h"
#include "lib/FilaExportacao.h"
#include "lib/Numeracao.h"
#include "lib/SequenciaMecanico.h"
#include "platform/db/db.h"
#include "platform/db/impasse.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "registry/products/Agendamento.h"
#include "registry/products/Configuracoes.h"

using rtl::Decimal;

namespace vendas {
namespace {


// An absent value becomes SQL NULL, which keeps "not given" apart from zero or empty text.
template <typename T>
db::Param opt(const std::optional<T>& v) {
  if (!v) return nullptr;
  return *v;
}

// A null field, an empty date and 30/12/1899, the zero day of Delphi dates, all count as no date.
// Without this, lancaDestaque would take a product never sold for one sold very long ago.
std::optional<rtl::Date> dataDefinida(const db::Field& f) {
  if (f.isNull()) return std::nullopt;
  const rtl::Date d = f.asDate();
  if (d.isNull() || d == rtl::Date{1899, 12, 30}) return std::nullopt;
  return d;
}

void aviso(const std::string& texto) { Aviso(texto); }

// A deadlock ends the whole transaction on the server: a secondary row's failure of that
// kind cannot be passed over, or the rest of the save would be written outside it.
void repassaTransacaoPerdida(const std::exception& e) {
  // The bare throw passes on the exception being handled, so this may be called only from inside a
  // catch block. For other errors it returns and the caller goes on to its warning.
  if (const auto* d = dynamic_cast<const db::Error*>(&e); d && db::VitimaDeImpasse(*d)) throw;
}

void avisoErro(const std::string& acao, const std::exception& e) {
  Aviso("Ação: " + acao + "\r\rErro: " + e.what() + "\r\r" + ui::kSupportSolution);
}

// The innermost collector alive on this thread, or null when warnings are to be shown at once.
thread_local AvisosAdiados* coletor = nullptr;

std::string naoLocalizado(const std::string& descricao) {
  return "Erro de localização no item " + descricao + ", não foi possivel localiza-lo no Cadastro de Produtos.";
}

}  // namespace

// Collectors nest: each one remembers the one before it and takes its place.
AvisosAdiados::AvisosAdiados() : anterior_(coletor) { coletor = this; }

// The previous collector is put back before the warnings go out. Otherwise Aviso would append them
// to the very list being walked. Inside an outer collector they move on to that one, and are shown
// only when the outermost ends.
AvisosAdiados::~AvisosAdiados() {
  coletor = anterior_;
  for (const auto& a : avisos_) Aviso(a);
}

// Shows a message box only when no collector is active, since a box waiting for the user in the
// middle of a save would keep its transaction open.
void Aviso(const std::string& texto) {
  if (coletor)
    coletor->avisos_.push_back(texto);
  else
    ui::showMessage(texto, ui::Icon::Exclamation);
}

// The order is header table, item table, document type and lock name. The static object lives
// until the program ends, so callers may keep the reference.
const Destino& DestinoOrcamento() {
  static const Destino d{"torc", "titemorc", "ORC", "Orc"};
  return d;
}
const Destino& DestinoVenda() {
  static const Destino d{"tvenda", "titemvenda", "NC", "Venda"};
  return d;
}

// An empty answer becomes an exception, so that no document is ever written without a number.
std::string ProximoNumero(db::Connection& c, const Destino& d) {
  const std::string n = lib::RetornaNumeroSequencial(c, d.cabecalho, "Documento", d.documento);
  if (n.empty()) throw std::runtime_error("Não foi possivel obter o numero do documento " + d.documento + ".");
  return n;
}

// One statement serves the quote and the sale, so both header tables need all these columns. A new
// column must be added to the parameters, the column list and the values alike. The table name
// cannot be a bound parameter and is therefore quoted into the text.
void InsereCabecalho(db::Connection& c, const Destino& d, const CabecalhoDocumento& h) {
  db::Params p{{"pDocumento", h.documento},
               {"pNumero", h.numero},
               {"pCliente", h.cliente},
               {"pPlaca", opt(h.placa)},
               {"pVeiculo", opt(h.veiculo)},
               {"pData", h.data},
               {"pHora", h.hora},
               {"pTotal", h.total.sql()},
               {"pVendedor", h.vendedor},
               {"pMecanico", opt(h.mecanico)},
               {"pCepRegiao", opt(h.cepRegiao)},
               {"pTransportadora", opt(h.transportadora)},
               {"pFinalizada", h.finalizada},
               {"pTipoFrete", h.tipoFrete},
               {"pTipoVolume", opt(h.tipoVolume)},
               {"pQuantidadeVolume", opt(h.quantidadeVolume)},
               {"pValor", h.valor.sql()},
               {"pDesconto", h.desconto.sql()},
               {"pObs", opt(h.obs)},
               {"pComissao", h.comissao.sql()},
               {"pKm", opt(h.km)},
               {"pCustoReal", h.custoReal.sql()},
               {"pTotalMO", h.totalMO.sql()},
               {"pTotalMT", h.totalMT.sql()},
               {"pMargem", h.margem.sql()},
               {"pVlrMargem", h.vlrMargem.sql()},
               {"pExtra", h.extra.sql()},
               {"pFrete", h.valores.frete.sql()},
               {"pOutros", h.valores.outras.sql()},
               {"pIPI", h.valores.ipi.sql()},
               {"pST", h.valores.st.sql()},
               {"pSeguro", h.valores.seguro.sql()}};
  c.execute("insert into " + db::quoteIdentifier(d.cabecalho) +
                " ( Documento, Numero, Cliente, Placa, Veiculo, Data, Hora, Total, Vendedor, Mecanico, CepRegiao, "
                "Transportadora, Finalizada, TipoFrete, TipoVolume, QuantidadeVolume, Valor, Desconto, Obs, Comissao, "
                "Km, CustoReal, TotalMO, TotalMT, Margem, VlrMargem, Extra, Frete, Outros, IPI, ST, Seguro) values ( "
                ":pDocumento, :pNumero, :pCliente, :pPlaca, :pVeiculo, :pData, :pHora, :pTotal, :pVendedor, "
                ":pMecanico, :pCepRegiao, :pTransportadora, :pFinalizada, :pTipoFrete, :pTipoVolume, "
                ":pQuantidadeVolume, :pValor, :pDesconto, :pObs, :pComissao, :pKm, :pCustoReal, :pTotalMO, "
                ":pTotalMT, :pMargem, :pVlrMargem, :pExtra, :pFrete, :pOutros, :pIPI, :pST, :pSeguro)",
            p);
}

// Writes one item row into the table of d, under the same column rule as InsereCabecalho. Placa,
// Grupo, TIS and Agendamento may be null. NumItem is what later ties the row to its scrap movement
// and to its order reference.
void InsereLinha(db::Connection& c, const Destino& d, const std::string& documento, const std::string& numero,
                 const rtl::Date& data, const LinhaDocumento& l) {
  db::Params p{{"pDocumento", documento},
               {"pNumero", numero},
               {"pData", data},
               {"pNumMaterial", l.numMaterial},
               {"pProduto", l.produto},
               {"pQuantidade", l.quantidade.sql()},
               {"pCusto", l.custo.sql()},
               {"pTotal", l.total.sql()},
               {"pCustoReal", l.custoReal.sql()},
               {"pVlrDesconto", l.vlrDesconto.sql()},
               {"pGrupo", opt(l.grupo)},
               {"pComissao", l.comissao.sql()},
               {"pPlaca", opt(l.placa)},
               {"pMecanico", l.mecanico},
               {"pExtra", l.extra.sql()},
               {"pVlrMargem", l.vlrMargem.sql()},
               {"pMargem", l.margem.sql()},
               {"pComissaoPV", std::string("0")},
               {"pNumItem", static_cast<std::int64_t>(l.numItem)},
               {"pTIS", opt(l.tis)},
               {"pAgendamento", opt(l.agendamento)}};
  c.execute("insert into " + db::quoteIdentifier(d.itens) +
                " ( Documento, Numero, Data, NumMaterial, Produto, Quantidade, Custo, Total, CustoReal, VlrDesconto, "
                "Grupo, Comissao, Placa, Mecanico, Extra, VlrMargem, Margem, ComissaoPV, NumItem, TIS, Agendamento) "
                "values ( :pDocumento, :pNumero, :pData, :pNumMaterial, :pProduto, :pQuantidade, :pCusto, :pTotal, "
                ":pCustoReal, :pVlrDesconto, :pGrupo, :pComissao, :pPlaca, :pMecanico, :pExtra, :pVlrMargem, "
                ":pMargem, :pComissaoPV, :pNumItem, :pTIS, :pAgendamento)",
            p);
}

// Finds the region by the first five characters of the client's postal code: "12345-678" gives
// "12345", which falls in a range from 12000 to 12999. Where ranges overlap, the lowest Controle
// wins. A missing client, an empty code or no matching range gives no region.
std::optional<std::int64_t> CepRegiao(db::Connection& c, std::int64_t cliente) {
  const auto cli = c.query("SELECT Cep FROM tcli WHERE Controle = :pC LIMIT 1", {{"pC", cliente}});
  const std::string cep = cli.empty() ? std::string() : cli[0]["Cep"].asString().substr(0, 5);
  if (cep.empty()) return std::nullopt;
  auto r = c.query("SELECT Controle FROM tcepregiao WHERE :pCI >= CepInicial AND :pCF <= CepFinal ORDER BY Controle",
                   {{"pCI", cep}, {"pCF", cep}});
  if (r.empty()) return std::nullopt;
  return r[0]["Controle"].asInt();
}

// Gathers in one reading the settings that EscreveItemVenda needs, so that a caller can pass the
// same result for each item. The switches are on only for exactly "SIM".
EfeitosVenda LeEfeitosVenda(db::Connection& c, const std::string& cnpjEmpresa) {
  auto k = produtos::LeConfiguracoes(c, {"IncrementaEstoqueSucata", "ProdutoDestacaAmareloVendaNaoRealizada",
                                          "ProdutoDestacaVermelhoVendaNaoRealizada", "FilialCompMedidaModeloInserir"});
  EfeitosVenda e;
  e.incrementaSucata = k["IncrementaEstoqueSucata"] == "SIM";
  e.gruposAmarelo = k["ProdutoDestacaAmareloVendaNaoRealizada"];
  e.gruposVermelho = k["ProdutoDestacaVermelhoVendaNaoRealizada"];
  e.compartilhaMedidaModelo = k["FilialCompMedidaModeloInserir"] == "SIM";
  e.cnpjEmpresa = cnpjEmpresa;
  return e;
}

// Draws the mechanic whose turn it is, but gives him to the document only if at least one item
// lies outside the scrap groups. A document made up of scrap alone, or without items, gets none.
std::optional<std::int64_t> MecanicoDaVez(db::Connection& c, const Destino& d, const std::vector<ItemDocumento>& itens,
                                          const rtl::Date& hoje) {
  auto k = produtos::LeConfiguracoes(c, {"DefiniMecanicoBaseadoSequencia", "DefiniGrupoSucataCarcaca"});
  if (k["DefiniMecanicoBaseadoSequencia"] != "SIM") return std::nullopt;  // no rotation: no mechanic drawn
  const int m = lib::DefineMecanicoSequencia(c, d.cabecalho, hoje);
  if (m <= 0) return std::nullopt;
  const std::string& sucata = k["DefiniGrupoSucataCarcaca"];
  for (const auto& i : itens) {
    const std::string g = lib::RetornaValorCampo(c, "Grupo", "tproduto", "Controle", std::to_string(i.codigo));
    // An empty or "0" list excludes no group, so the first item is enough. With a list, the first
    // item whose group is not in it decides.
    if (sucata.empty() || sucata == "0" || !lib::VerificaSeGrupoEstaNaConfiguracaoPelaString(g, sucata)) return m;
  }
  return std::nullopt;
}

// Reads the products in one query and returns them by code. Codes with no product are simply
// absent from the result, so callers must test what find returns. With trava the rows are locked,
// which is of use only inside a transaction that lasts until the stock is written.
ProdutosDocumento LeProdutosDocumento(db::Connection& c, const std::set<std::int64_t>& codigos, bool trava) {
  ProdutosDocumento r;
  // An empty list would produce "In ()", which is not valid SQL.
  if (codigos.empty()) return r;
  std::string lista;
  db::Params p;
  int n = 0;
  // Three codes give the placeholders :p0, :p1, :p2, each bound to its own value.
  for (auto k : codigos) {
    const std::string nome = "p" + std::to_string(n++);
    lista += (lista.empty() ? ":" : ", :") + nome;
    p.set(nome, k);
  }
  // The fixed order by Controle also matters for locking: two saves with the same products take
  // the rows in the same sequence, which makes a deadlock between them less likely.
  for (const auto& row : c.query(
           "Select Controle,Custo,Grupo,Comissao,Qtd,TipoItemSped,Medida,Durabilidade,Validade,DataUltimaCompra,"
           "DataUltimaVenda From tproduto Where Controle In (" + lista + ") Order By Controle" +
               (trava ? " For Update" : ""),
           p)) {
    ProdutoDocumento v;
    v.lido.controle = row["Controle"].asInt();
    // A null group or size becomes 0, which the methods below read as none.
    v.lido.grupo = row["Grupo"].isNull() ? 0 : row["Grupo"].asInt();
    v.lido.medida = row["Medida"].isNull() ? 0 : row["Medida"].asInt();
    v.lido.durabilidade = row["Durabilidade"].asString();
    v.lido.validade = row["Validade"].asString();
    v.lido.ultimaCompra = dataDefinida(row["DataUltimaCompra"]);
    v.lido.ultimaVenda = dataDefinida(row["DataUltimaVenda"]);
    v.custo = row["Custo"].asDecimal();
    v.comissao = row["Comissao"].asDecimal();
    v.estoque = row["Qtd"].asDecimal();
    v.tis = row["TipoItemSped"].asString().substr(0, 2);
    r.emplace(v.lido.controle, std::move(v));
  }
  return r;
}

// Returns the first item whose product lacks stock, or nothing. The check works only when the
// given setting is exactly "NAO"; with any other value, or none, every quantity passes.
std::optional<QuantidadeItem> ItemSemEstoque(db::Connection& c, const ProdutosDocumento& produtos,
                                              const std::vector<QuantidadeItem>& itens, const char* configuracao) {
  if (produtos::LeConfiguracoes(c, {configuracao})[configuracao] != "NAO") return std::nullopt;
  std::map<std::int64_t, Decimal> pedido;
  // Quantities are added up per product before the comparison. With 5 in stock, two lines of 3
  // would each pass alone, but together they ask for 6 and the first of them is returned.
  for (const auto& i : itens) pedido[i.codigo] = pedido[i.codigo] + i.quantidade;
  for (const auto& i : itens) {
    const auto p = produtos.find(i.codigo);
    // A product that was not read is passed over here; MontaDocumento warns about it.
    if (p != produtos.end() && pedido[i.codigo] > p->second.estoque) return i;
  }
  return std::nullopt;
}

// Fills the header h and works out the lines without writing anything; h.documento, h.numero and
// h.mecanico are left to the caller. The lines returned hold pointers into produtos and o.itens,
// so both must stay alive and unchanged while the lines are used.
std::vector<LinhaMontada> MontaDocumento(db::Connection& c, const Orcamento& o, const ProdutosDocumento& produtos,
                                         const RegrasDocumento& regras, const rtl::DateTime& agora,
                                         CabecalhoDocumento& h) {
  const std::string coringa = produtos::LeConfiguracoes(c, {"ProdutoProdutoCoringa"})["ProdutoProdutoCoringa"];
  h.cliente = o.cliente;
  h.vendedor = o.vendedor;
  if (regras.temVeiculo) {
    h.placa = o.placa;
    h.km = o.km;
  }
  h.data = o.data;
  h.hora = agora.time;
  h.cepRegiao = CepRegiao(c, o.cliente);
  if (o.transportadora > 0) h.transportadora = o.transportadora;
  h.tipoFrete = o.tipoFrete.substr(0, 1);
  if (!o.tipoVolume.empty()) h.tipoVolume = o.tipoVolume;
  if (!o.quantidadeVolume.empty()) h.quantidadeVolume = rtl::StrToInt64(o.quantidadeVolume);
  h.finalizada = "SIM";
  h.valores = o.valores;
  const Totais tot = CalculaTotal(o.itens, o.valores);
  h.total = tot.total;
  h.desconto = tot.desconto;
  // Takes the discount and the added charges back out of the total to get the gross value of the
  // items. With a total of 115, a discount of 10 and freight of 25, valor is 100.
  h.valor = tot.total + tot.desconto - o.valores.frete - o.valores.outras - o.valores.ipi - o.valores.st -
            o.valores.seguro;
  // The prompt text of the notes field is not a note, and neither is anything of two characters or
  // fewer; both leave Obs null.
  if (o.obs != "Informações Complementares ou Observação..." && o.obs.size() > 2) h.obs = o.obs;

  std::vector<LinhaMontada> linhas;
  for (std::size_t pos = 0; pos < o.itens.size(); ++pos) {
    const ItemDocumento& i = o.itens[pos];
    const auto achado = produtos.find(i.codigo);
    // A product missing from the registry costs only its own line: the user is warned and the
    // others go on.
    if (achado == produtos.end()) {
      aviso(naoLocalizado(i.descricao));
      continue;
    }
    const ProdutoDocumento& p = achado->second;
    LinhaDocumento l;
    l.numMaterial = i.codigo;
    l.produto = i.descricao;
    l.quantidade = i.quantidade;
    l.custo = i.preco;
    l.total = i.total;
    l.vlrDesconto = i.desconto;
    l.extra = i.extra;
    // The wildcard product stands for goods without a registry entry of their own, so its cost
    // comes from the item and not from the product row.
    const Decimal custoUnit = std::to_string(i.codigo) == coringa ? i.custoCoringa : p.custo;
    l.custoReal = Multiplica(i.quantidade, custoUnit);
    l.comissao = Percentual(i.total, p.comissao);
    l.vlrMargem = l.total - l.custoReal - l.comissao - l.extra;
    // The share is worked out only when margin and total are both positive, which also rules out a
    // division by zero. A total of 200 with cost 120, commission 10 and no extra leaves a margin
    // of 70 and its share of 200; a loss keeps its negative value in vlrMargem but has margem
    // zero.
    l.margem = l.vlrMargem.isPositive() && l.total.isPositive() ? Participacao(l.vlrMargem, l.total) : Decimal();
    if (p.lido.grupo != 0) l.grupo = p.lido.grupo;
    if (regras.temVeiculo) l.placa = o.placa;
    // Turns the mechanic's name into his code through two lists matched by position; the shorter
    // one sets the limit and the first equal name wins. Without a match the field keeps its
    // initial value.
    for (std::size_t m = 0; m < o.mecanicos.size() && m < o.codigosMecanicos.size(); ++m)
      if (!i.mecanico.empty() && o.mecanicos[m] == i.mecanico) {
        l.mecanico = o.codigosMecanicos[m];
        break;
      }
    // Counts positions in o.itens, not in the result. If the second of three products is missing,
    // the rows are numbered 1 and 3, and gravaOrcamento can still get back to the item with
    // numItem - 1.
    l.numItem = static_cast<int>(pos) + 1;
    l.tis = p.tis;
    if (regras.temVeiculo) {
      // The next maintenance date is an extra: if it cannot be worked out, the line is saved
      // without it.
      try {
        l.agendamento = produtos::ProximaManutencao(o.data, p.lido.durabilidade, o.kmMediaDia, p.lido.validade);
      } catch (const std::exception& e) {
        repassaTransacaoPerdida(e);
        avisoErro("Tentativa de realizar a manutenção agendada do item " + i.descricao, e);
      }
    }
    h.custoReal = h.custoReal + l.custoReal;
    h.comissao = h.comissao + l.comissao;
    h.extra = h.extra + l.extra;
    // Item type "09" counts towards totalMO and everything else towards totalMT. With
    // somaTotaisMOMT the lines add up; without it each line replaces the one before, so 50
    // followed by 30 gives 80 in the first case and 30 in the second.
    Decimal& parcial = l.tis == "09" ? h.totalMO : h.totalMT;
    parcial = regras.somaTotaisMOMT ? parcial + l.total : l.total;
    linhas.push_back({l, &p, &i});
  }
  // The header margin is taken from the document total and the summed costs, not by adding up the
  // line margins.
  h.vlrMargem = h.total - h.custoReal - h.comissao - h.extra;
  h.margem = h.vlrMargem.isPositive() && h.total.isPositive() ? Participacao(h.vlrMargem, h.total) : Decimal();
  return linhas;
}

namespace {

// The scrap product's stock raised by the newest rule of the product, its group or its size.
void lancaSucata(db::Connection& c, const std::string& numero, const LinhaDocumento& l, const ProdutoLido& p) {
  // A line without a group sends NULL, and a comparison with NULL is never true in SQL, so no
  // group rule can match it.
  auto regra = c.query(
      "SELECT ProdutoSucata, Qtd FROM tprodutosuccar WHERE (Tipo = 'Produto' AND Codigo = :pP) OR "
      "(Tipo = 'Grupo' AND Codigo = :pG) OR (Tipo = 'Medida' AND Codigo = :pM) ORDER BY Controle DESC LIMIT 1",
      {{"pP", l.numMaterial}, {"pG", opt(l.grupo)}, {"pM", p.medida}});
  if (regra.empty()) return;
  try {
    // The rule says how much scrap each unit sold brings in: 4 units at 0,5 raise the scrap
    // product by 2. The sum is done by the database on the current value, so a change made since
    // the product was read is not lost.
    c.execute("update tproduto set Qtd = Qtd + :pQtd where Controle = :pC",
              {{"pQtd", l.quantidade.times(regra[0]["Qtd"].asDecimal(), 4).sql()}, {"pC", regra[0]["ProdutoSucata"].asInt()}});
  } catch (const std::exception& e) {
    repassaTransacaoPerdida(e);
    avisoErro("Tentativa de incrementar o estoque sucata " + l.produto, e);
    // Without the stock increase the line must not record a scrap movement, so the second update
    // is skipped.
    return;
  }
  try {
    // The quantity as the quote holds it: "2" for two units, "1,5" for a fraction.
    std::string ms = l.quantidade.edit(3);
    // Strips trailing zeros and then the comma: "2,000" becomes "2" and "1,500" becomes "1,5". It
    // stops at the comma, so that "10,000" gives "10" and keeps the zero of its whole part.
    while (ms.find(',') != std::string::npos && (ms.back() == '0' || ms.back() == ',')) {
      const bool virgula = ms.back() == ',';
      ms.pop_back();
      if (virgula) break;
    }
    // Needs the item row to exist already, which is why EscreveItemVenda inserts it first. NumItem
    // picks the right row when the same product appears twice.
    c.execute(
        "update titemvenda set MovSucata = :pMS where Documento = :pD and Numero = :pN and NumMaterial = :pNM and "
        "NumItem = :pI",
        {{"pMS", ms}, {"pD", std::string("NC")}, {"pN", numero}, {"pNM", l.numMaterial},
         {"pI", static_cast<std::int64_t>(l.numItem)}});
  } catch (const std::exception& e) {
    repassaTransacaoPerdida(e);
    avisoErro("Tentativa de indicar " + l.quantidade.edit(2) + " no campo movsucata " + l.produto, e);
  }
}

// An empty list holds no group, so a colour without configured groups is never given.
bool naLista(const std::string& lista, std::int64_t grupo) {
  return !lista.empty() && lib::VerificaSeGrupoEstaNaConfiguracaoPelaString(std::to_string(grupo), lista);
}

// Records the sale of a slow product for the seller. The dates are those read before this sale;
// today's date, which EscreveItemVenda has just stored, would make every product look recent.
void lancaDestaque(db::Connection& c, const std::string& numero, const LinhaDocumento& l, const ProdutoLido& p,
                   const EfeitosVenda& e, const rtl::DateTime& agora, std::int64_t vendedor) {
  const rtl::Date hoje = agora.date;
  if (p.grupo <= 0 || !p.ultimaCompra || !p.ultimaVenda) return;
  std::string cor;
  // Yellow needs a last purchase over 15 days ago and a last sale 16 to 30 days ago; red needs
  // both over 30 days ago. Last sold 20 days ago and bought 40 days ago is yellow. Last sold 45
  // days ago but bought 20 days ago is neither.
  if (!e.gruposAmarelo.empty() && *p.ultimaCompra < hoje.addDays(-15) && *p.ultimaVenda < hoje.addDays(-15) &&
      !(*p.ultimaVenda < hoje.addDays(-30)) && naLista(e.gruposAmarelo, p.grupo))
    cor = "A";
  else if (!e.gruposVermelho.empty() && *p.ultimaCompra < hoje.addDays(-30) && *p.ultimaVenda < hoje.addDays(-30) &&
           naLista(e.gruposVermelho, p.grupo))
    cor = "V";
  if (cor.empty()) return;
  try {
    c.execute(
        "insert into tvendaamaverm ( Produto, Cor, Qtd, Documento, Numero, Data, Hora, Vendedor) values ( "
        ":pProduto, :pCor, :pQtd, :pDocumento, :pNumero, :pData, :pHora, :pVendedor)",
        {{"pProduto", p.controle}, {"pCor", cor}, {"pQtd", l.quantidade.sql()}, {"pDocumento", std::string("NC")},
         {"pNumero", numero}, {"pData", hoje}, {"pHora", agora.time}, {"pVendedor", vendedor}});
  } catch (const std::exception& ex) {
    repassaTransacaoPerdida(ex);
    avisoErro("Tentativa de incrementar meta vendedor amarelo vermelho " + l.produto, ex);
  }
}

// Learns the tyre size of the vehicle's model; every failure is silent.
bool aprendeMedida(db::Connection& c, const LinhaDocumento& l, const ProdutoLido& p, const EfeitosVenda& e,
                   const rtl::Date& hoje) {
  // Needs a product with a size and a line with a plate, since the plate leads to the vehicle's
  // make, model and year.
  if (p.medida <= 0 || !l.placa || l.placa->empty()) return false;
  try {
    auto v = c.query("SELECT Marca,Modelo,AnoMod FROM tveic WHERE Placa = :pP ORDER BY Controle LIMIT 1",
                     {{"pP", *l.placa}});
    if (v.empty() || v[0]["Marca"].isNull() || v[0]["Modelo"].isNull() || v[0]["AnoMod"].isNull()) return false;
    const int marca = static_cast<int>(v[0]["Marca"].asInt()), modelo = static_cast<int>(v[0]["Modelo"].asInt());
    const std::string ano = v[0]["AnoMod"].asString();
    // A combination already registered is left alone, so repeated sales do not pile up equal rows.
    if (lib::ConsultaAssociacaoMedidaModelo(c, static_cast<int>(p.medida), marca, modelo, ano)) return false;
    const int chave = lib::RetornaFaixaControle(c, "tmedidamodelo");
    if (chave == 0)
      aviso("Ação: Tentativa de Cadastrar Associação Medida, Modelo.\r\rAviso: Faixa de numeração do campo "
            "controle foi esgotada\r\rSolução: Acesse o cadastro de faixa de controle e corrija.");
    // A positive chave becomes the key. Otherwise NULL is sent, the key is the one the database
    // reports in lastInsertId, and it is written back to tfaixacontrole so the range follows.
    const auto r = c.execute(
        "insert into tmedidamodelo ( Controle, Medida, Marca, Modelo, AnoMod, Data) values ( :pControle, :pMedida, "
        ":pMarca, :pModelo, :pAnoMod, :pData)",
        {{"pControle", chave > 0 ? db::Param(static_cast<std::int64_t>(chave)) : db::Param(nullptr)},
         {"pMedida", p.medida}, {"pMarca", static_cast<std::int64_t>(marca)},
         {"pModelo", static_cast<std::int64_t>(modelo)}, {"pAnoMod", ano}, {"pData", hoje}});
    const std::int64_t atual = chave > 0 ? chave : static_cast<std::int64_t>(r.lastInsertId);
    if (chave <= 0)
      c.execute("update tfaixacontrole set Atual = :pAtual Where Tabela = 'tmedidamodelo'", {{"pAtual", atual}});
    if (e.compartilhaMedidaModelo && lib::ExisteFilial(c, e.cnpjEmpresa)) {
      lib::AdicionaItemExportarFilial(c, e.cnpjEmpresa, "tfilialmedidamodelo", "MedidaModelo", "I", atual);
      // True only when a row was queued for export to the branches, and the caller of
      // EscreveItemVenda receives this answer.
      return true;
    }
  } catch (const std::exception& e) {
    repassaTransacaoPerdida(e);
  }
  return false;
}

}  // namespace

// Writes one sale line and its effects. It opens no transaction, so the caller must hold one for
// the steps to stand or fall together. Failure of the line or of the stock update ends the save,
// while the later effects mostly turn theirs into warnings. The product passed in must be as it
// was before the sale.
bool EscreveItemVenda(db::Connection& c, const std::string& numero, const LinhaDocumento& l,
                      const ProdutoLido& produto, const EfeitosVenda& e, const rtl::DateTime& agora,
                      std::int64_t vendedor) {
  const rtl::Date hoje = agora.date;
  InsereLinha(c, DestinoVenda(), "NC", numero, hoje, l);
  // The quantity is subtracted from the value in the database, not from the one read earlier, so
  // two lines of the same product both count.
  c.execute("update tproduto set Qtd = Qtd - :pQtd, DataUltimaVenda = :pD where Controle = :pC",
            {{"pQtd", l.quantidade.sql()}, {"pD", hoje}, {"pC", l.numMaterial}});
  if (e.incrementaSucata) lancaSucata(c, numero, l, produto);
  lancaDestaque(c, numero, l, produto, e, agora, vendedor);
  return aprendeMedida(c, l, produto, e, hoje);
}

// Deletes a document with its return and order rows, dependent rows before the header. Inside a
// caller's transaction it joins that one and leaves the commit to the caller; otherwise it opens
// and commits its own.
void ExcluiDocumento(db::Connection& c, const Destino& d, const std::string& numero, bool devolveNumero) {
  const bool propria = !c.inTransaction();
  std::optional<db::Transaction> t;
  if (propria) t.emplace(c);
  const db::Params k{{"pDocumento", d.documento}, {"pNumero", numero}};
  c.execute("delete from tretornodefeito where Documento = :pDocumento And Numero = :pNumero", k);
  c.execute("delete from tvendanfeped where Documento = :pDocumento And Numero = :pNumero", k);
  c.execute("delete from " + db::quoteIdentifier(d.itens) + " where Documento = :pDocumento And Numero = :pNumero", k);
  c.execute("delete from " + db::quoteIdentifier(d.cabecalho) + " where Documento = :pDocumento And Numero = :pNumero",
            k);
  // Puts the number into tnumero in the same transaction as the deletion, so it is not handed back
  // if the deletion is undone.
  if (devolveNumero) c.execute("insert into tnumero ( Documento, Numero) values ( :pDocumento, :pNumero)", k);
  if (t) t->commit();
}

namespace {

// Does the whole save in one transaction. An altered quote is deleted and inserted again under its
// number, so the new rows need no comparison with the old ones.
std::string gravaOrcamento(db::Connection& c, Orcamento& o, bool alterando, const rtl::DateTime& agora) {
  const Destino& d = DestinoOrcamento();

  db::Transaction t(c);
  CabecalhoDocumento h;
  h.documento = d.documento;
  if (alterando) {
    // The mechanic must be read before the old header is deleted below. Keeping him means that
    // altering a quote does not use up another turn in the rotation.
    auto r = c.query("Select Mecanico From torc Where Documento = :pD And Numero = :pN", {{"pD", d.documento}, {"pN", o.numero}});
    if (!r.empty() && !r[0]["Mecanico"].isNull() && r[0]["Mecanico"].asString() != "") h.mecanico = r[0]["Mecanico"].asInt();
    lib::EfetuaBloqueioDocumento(c, d.bloqueio, "N", o.numero);
    // The number is not handed back, because the same quote is inserted again with it.
    ExcluiDocumento(c, d, o.numero, false);
  } else {
    if (o.numero.empty()) o.numero = ProximoNumero(c, d);
    h.mecanico = MecanicoDaVez(c, d, o.itens, agora.date);
  }
  h.numero = o.numero;
  // The set reduces repeated products to one code each. The rows are read without a lock, as a
  // quote does not change their stock.
  std::set<std::int64_t> codigos;
  for (const auto& i : o.itens) codigos.insert(i.codigo);
  const auto produtos = LeProdutosDocumento(c, codigos, false);
  const auto montadas = MontaDocumento(c, o, produtos, {o.veiculo >= 0, false}, agora, h);
  if (o.veiculo >= 0 && !o.modeloVeiculo.empty()) h.veiculo = o.modeloVeiculo;
  std::vector<LinhaDocumento> linhas;
  for (const auto& m : montadas) linhas.push_back(m.l);

  // Inserted only now because MontaDocumento had to go through the lines to complete the header's
  // cost, commission and margin.
  InsereCabecalho(c, d, h);
  // The first item decides whether the quote carries order references; when it does, items without
  // one are still passed over.
  const bool comPedido = !o.itens.empty() && !o.itens[0].pedido.empty();
  for (const auto& l : linhas) {
    InsereLinha(c, d, d.documento, o.numero, o.data, l);
    for (const auto& rd : o.retornos) {
      // Returns are written along with the line of their product, so those of a product left out
      // by MontaDocumento are left out too.
      if (rd.numMaterial != l.numMaterial) continue;
      try {
        c.execute(
            "insert into tretornodefeito ( Documento, Numero, Data, NumMaterial, DocOrigem, NumOrigem, NumMatOrigem, "
            "NumItemOrigem, MecOrigem) values ( :pDocumento, :pNumero, :pData, :pNumMaterial, :pDocOrigem, "
            ":pNumOrigem, :pNumMatOrigem, :pNumItemOrigem, :pMecOrigem)",
            {{"pDocumento", d.documento}, {"pNumero", o.numero}, {"pData", o.data}, {"pNumMaterial", rd.numMaterial},
             {"pDocOrigem", rd.docOrigem}, {"pNumOrigem", rd.numOrigem}, {"pNumMatOrigem", rd.numMatOrigem},
             {"pNumItemOrigem", rd.numItemOrigem},
             {"pMecOrigem", rd.mecOrigem > 0 ? db::Param(rd.mecOrigem) : db::Param(nullptr)}});
      } catch (const std::exception& e) {
        repassaTransacaoPerdida(e);
        aviso("Erro de excessão no item " + l.produto + ", não foi possivel inserir em tretornodefeito.");
      }
    }
    // Goes back to the typed item through its number, because positions in linhas shift when a
    // product was skipped.
    const ItemDocumento& i = o.itens[static_cast<std::size_t>(l.numItem - 1)];
    if (comPedido && !i.pedido.empty()) {
      try {
        c.execute(
            "insert into tvendanfeped ( Documento, Numero, NumItem, Pedido, ItemPedido) values ( :pDocumento, "
            ":pNumero, :pNumItem, :pPedido, :pItemPedido)",
            {{"pDocumento", d.documento}, {"pNumero", o.numero}, {"pNumItem", static_cast<std::int64_t>(l.numItem)},
             {"pPedido", i.pedido}, {"pItemPedido", i.itemPedido}});
      } catch (const std::exception& e) {
        repassaTransacaoPerdida(e);
        avisoErro("Tentativa de inserir registro em tvendanfeped.", e);
      }
    }
  }
  t.commit();
  return o.numero;
}

}  // namespace

// Saves a quote and returns its number, which is also left in o.numero. On failure the exception
// goes on to the caller and a number drawn here is removed from o, so a new attempt draws again.
std::string GravaOrcamento(db::Connection& c, Orcamento& o, bool alterando, const rtl::DateTime& agora) {
  // Must be settled before the save, since gravaOrcamento fills o.numero as soon as it draws one.
  const bool sorteia = !alterando && o.numero.empty();
  // Declared outside the call, so the warnings come out after the transaction inside
  // gravaOrcamento has been committed or rolled back.
  AvisosAdiados avisos;
  try {
    return gravaOrcamento(c, o, alterando, agora);
  } catch (...) {
    if (sorteia) o.numero.clear();  // the number went back with the rollback
    throw;
  }
}

}  // namespace vendas
