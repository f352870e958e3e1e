/*
 * Checks a quote and writes it out as one or two sales. The refusal functions only read, and
 * answer a message or nothing. The conversion locks the quote, loads its items and sorts them into
 * passes; each pass that has items draws a number, writes a header, links the quote to it and
 * writes the items. The numbers gathered in `res.vendas` tell the first sale from a later one, and
 * drive the summaries before the commit and the worker names after it.
 */
#include "sales/ConverteOrcamento.h"

#include <set>
#include <stdexcept>

#include "lib/ConsultaCampo.h"
#include "lib/FilaExportacao.h"
#include "lib/RotinasVenda.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/impasse.h"
#include "platform/db/schema.h"
#include "platform/ui/messages.h"
#include "registry/products/Agendamento.h"
#include "sales/GravaDocumento.h"

using rtl::Decimal;

namespace vendas {
namespace {


// Only NULL counts as missing here: an empty text stays an empty text, while `inteiro` below takes
// both as no value.
std::optional<std::string> texto(const db::Field& f) {
  if (f.isNull()) return std::nullopt;
  return f.asString();
}
std::optional<std::int64_t> inteiro(const db::Field& f) {
  if (f.isNull() || f.asString().empty()) return std::nullopt;
  return f.asInt();
}

std::string dominio(const std::string& email) {
  const auto p = email.find('@');
  return p == std::string::npos ? std::string() : email.substr(p);
}

// Spaces are dropped wherever they stand and empty pieces are skipped: "@x.com; ;@y" gives
// "@x.com" and "@y".
std::vector<std::string> separa(const std::string& lista, char sep) {
  std::vector<std::string> r;
  std::string atual;
  for (char ch : lista) {
    if (ch == sep) {
      if (!atual.empty()) r.push_back(atual);
      atual.clear();
    } else if (ch != ' ') {
      atual += ch;
    }
  }
  if (!atual.empty()) r.push_back(atual);
  return r;
}

}  // namespace

bool VerificaEmailClienteOrcamento(const std::string& empresaEmail, const std::string& empresaEmail2,
                                   const std::string& liberado, const std::string& bloqueados,
                                   const std::string& email, const std::string& email2) {
  // Each company address is tried against each customer address. Both are validated first, because
  // two texts without an "@" would have equal, empty domains and count as a match.
  for (const std::string* e : {&empresaEmail, &empresaEmail2})
    for (const std::string* cli : {&email, &email2})
      if (lib::ValidaEmail(*e) && lib::ValidaEmail(*cli) && *cli != liberado && dominio(*e) == dominio(*cli))
        return true;
  const auto lista = separa(bloqueados, ';');
  for (const std::string* cli : {&email, &email2}) {
    if (!lib::ValidaEmail(*cli) || *cli == liberado) continue;
    for (const auto& d : lista)
      if (dominio(*cli) == d) return true;
  }
  return false;
}

std::optional<std::string> RecusaConversao(db::Connection& c, const std::string& numero,
                                           const std::string& empresaEmail, const std::string& empresaEmail2) {
  auto q = c.query(
      "SELECT torc.Cliente, torc.Total, tcli.Email, tcli.Email2 FROM torc LEFT JOIN tcli ON tcli.Controle = "
      "torc.Cliente WHERE torc.Documento = 'ORC' AND torc.Numero = :pN",
      {{"pN", numero}});
  // This comes first because it also catches a quote number that is not found: the checks below
  // read `q[0]` and need that row to exist.
  if (q.empty() || c.query("SELECT 1 FROM titemorc WHERE Numero = :pN LIMIT 1", {{"pN", numero}}).empty())
    return std::string(
        "Erro: Não existe nenhum item lancado neste orçamento.\rSolução: Lance pelo menos um item neste orcamento "
        "antes de tentar transformar em venda.");
  if (lib::RetornaConfiguracao(c, "OrcamentoVerificaRegistroIdentico") == "SIM" &&
      lib::ConsultaRegistroIgual(c, "Venda", q[0]["Total"].asDecimal().display(2), static_cast<int>(q[0]["Cliente"].asInt())))
    return std::string(
        "Erro: A Inteligencia artificial detectou um lancamento identico.\rSolução: Verifique se este resgistro ja "
        "não foi lancado por outro usuario.");
  if (lib::RetornaConfiguracao(c, "OrcamentoVerificaEmailCliente") == "SIM" &&
      VerificaEmailClienteOrcamento(empresaEmail, empresaEmail2, lib::RetornaConfiguracao(c, "ClienteEmailPadraoLiberado"),
                                    lib::RetornaConfiguracao(c, "OrcamentoEmailDominiosBloqueados"),
                                    q[0]["Email"].asString(), q[0]["Email2"].asString()))
    return std::string(
        "Erro: E-mail do cliente não pode ser do mesmo dominio da empresa.\rSolução: Cadastre o e-mail correto do "
        "cliente.");
  // An empty setting, or one that is not all digits, turns this check off.
  const std::string calcao = lib::RetornaConfiguracao(c, "ProdutoCalcaoCoringa");
  if (!calcao.empty() && lib::ContemSomenteNumeros(calcao) && lib::VerificaSeOrcamentoTemProdutoCalcao(c, numero))
    return std::string(
        "Erro: Existe um produto calção neste orçamento.\rSolução: Remova este produto calçao e lance o produto "
        "correto.");
  return std::nullopt;
}

namespace {
std::string textoSemEstoque(const std::string& produto) {
  return "Erro: Não existe esta quantidade no estoque.\rProduto: " + produto +
         "\rSolução: venda a quantidade existente ou corrija no Cadastro de Produtos e depois tente novamente.";
}
}  // namespace

std::optional<std::string> RecusaEstoque(db::Connection& c, const std::string& numero) {
  // Only the exact value "NAO" turns the check on; with any other value, an empty one included,
  // the stock is not looked at.
  if (lib::RetornaConfiguracao(c, "PermiteVendaSemEstoque") != "NAO") return std::nullopt;
  auto itens = c.query(
      "Select NumMaterial,Quantidade,Produto From titemorc Where Documento = 'ORC' And Numero = :pN Order By NumItem",
      {{"pN", numero}});
  for (const auto& i : itens) {
    auto p = c.query("Select Controle,Qtd From tproduto Where Controle = :pC", {{"pC", i["NumMaterial"].asInt()}});
    if (p.empty()) {
      Aviso("Erro de localização no item " + i["Produto"].asString() +
            ", não foi possivel localiza-lo no Cadastro de Produtos.");
      continue;
    }
    // Strictly above: 4 asked for with 4 in stock passes, 5 is refused.
    if (i["Quantidade"].asDecimal() > p[0]["Qtd"].asDecimal())
      return textoSemEstoque(i["Produto"].asString());
  }
  return std::nullopt;
}

namespace {

// The quote's own Agendamento is not copied: `converte` works the date out again from the day of
// the conversion.
LinhaDocumento linhaDoOrcamento(const db::Row& r) {
  LinhaDocumento l;
  l.numMaterial = r["NumMaterial"].asInt();
  l.produto = r["Produto"].asString();
  l.quantidade = r["Quantidade"].asDecimal();
  l.custo = r["Custo"].asDecimal();
  l.total = r["Total"].asDecimal();
  l.custoReal = r["CustoReal"].asDecimal();
  l.vlrDesconto = r["VlrDesconto"].asDecimal();
  l.grupo = inteiro(r["Grupo"]);
  l.comissao = r["Comissao"].asDecimal();
  l.placa = texto(r["Placa"]);
  l.mecanico = r["Mecanico"].asInt();
  l.extra = r["Extra"].asDecimal();
  l.vlrMargem = r["VlrMargem"].asDecimal();
  l.margem = r["Margem"].asDecimal();
  l.numItem = static_cast<int>(r["NumItem"].asInt());
  l.tis = texto(r["TIS"]);
  return l;
}

// A line whose TIS is NULL counts as a product.
bool servico(const LinhaDocumento& l) { return l.tis && *l.tis == "09"; }

}  // namespace

namespace {

// Everything between the lock and the commit belongs to one transaction, so each throw below
// abandons the numbers, headers and items written so far. The order matters: quote first, then a
// number, then the products.
Conversao converte(db::Connection& c, const std::string& numero, bool desmembra, const std::string& km,
                   const rtl::DateTime& agora, const std::string& cnpjEmpresa) {
  const rtl::Date hoje = agora.date;
  Conversao res;
  db::Transaction t(c);
  // The quote is locked for the whole conversion: a second workstation whose list was
  // read before this conversion waits here and then finds it converted.
  auto q = c.query("Select * From torc Where Documento = 'ORC' And Numero = :pN For Update", {{"pN", numero}});
  if (q.empty()) throw std::runtime_error("O orçamento " + numero + " não existe.");
  const db::Row& o = q[0];
  // NumFiscal is the field the update further down fills, so a quote converted once is refused
  // here. The test is made on the row read under the lock, not on what a screen showed earlier.
  if (!o["NumFiscal"].isNull() && !o["NumFiscal"].asString().empty())
    throw GravacaoRecusada("Este orcamento ja foi transformado em venda (" + o["DocFiscal"].asString() + " " +
                           o["NumFiscal"].asString() + ").");
  const EfeitosVenda efeitos = LeEfeitosVenda(c, cnpjEmpresa);

  std::optional<std::string> obs;
  // "Urgente" with km "45000" becomes "Urgente [Km Atual: 45000]". With an empty observation `obs`
  // stays unset and the km is not recorded in it.
  if (!o["Obs"].asString().empty()) obs = km.empty() ? o["Obs"].asString() : o["Obs"].asString() + " [Km Atual: " + km + "]";
  const std::string placa = o["Placa"].asString();
  // Without a plate no maintenance date is computed below, so the vehicle's daily average is not
  // looked up.
  const std::string kmMediaDia = placa.empty() ? std::string() : lib::RetornaValorCampo(c, "KmMediaDia", "tveic", "Placa", placa);

  std::vector<LinhaDocumento> todas;
  for (const auto& r : c.query(
           "Select Documento,Numero,Data,NumMaterial,Produto,Quantidade,Custo,Total,CustoReal,VlrDesconto,Grupo,"
           "Comissao,Placa,Mecanico,Extra,VlrMargem,Margem,ComissaoPV,NumItem,TIS,Agendamento From titemorc Where "
           "Documento = 'ORC' And Numero = :pN Order By NumItem, Controle",
           {{"pN", numero}}))
    todas.push_back(linhaDoOrcamento(r));

  // The passes: one sale of every item, or the products and then the services.
  std::vector<std::vector<LinhaDocumento>> passes;
  if (desmembra) {
    passes.resize(2);
    // Index 0 holds products and index 1 services; the choice between `totalMT` and `totalMO`
    // below depends on this order.
    for (const auto& l : todas) passes[servico(l) ? 1 : 0].push_back(l);
  } else {
    passes.push_back(todas);
  }

  // The products are locked in key order once the first number is drawn (the order a
  // sale save takes them), and with selling without stock off the quantities are checked
  // again under those locks.
  std::optional<ProdutosDocumento> produtos;
  // Built from `todas`, not from one pass, so a single call covers the products of both sales. The
  // set keeps each code once, while `quantidades` has an entry for every line, repeated products
  // included.
  auto travaProdutos = [&] {
    std::set<std::int64_t> codigos;
    std::vector<QuantidadeItem> quantidades;
    for (const auto& l : todas) {
      codigos.insert(l.numMaterial);
      quantidades.push_back({l.numMaterial, l.quantidade, l.produto});
    }
    produtos = LeProdutosDocumento(c, codigos, true);
    if (auto falta = ItemSemEstoque(c, *produtos, quantidades))
      throw GravacaoRecusada(textoSemEstoque(falta->descricao), "Informação do Sistema");
  };

  bool medidaFila = false;
  for (std::size_t passo = 0; passo < passes.size(); ++passo) {
    auto& itens = passes[passo];
    // An empty pass must not draw a number: a split quote with services only gives a single sale,
    // written while `passo` is 1.
    if (itens.empty()) continue;
    CabecalhoDocumento h;
    h.documento = "NC";
    h.numero = ProximoNumero(c, DestinoVenda());
    if (!produtos) travaProdutos();
    h.cliente = o["Cliente"].asInt();
    h.vendedor = o["Vendedor"].asInt();
    h.placa = texto(o["Placa"]);
    h.veiculo = texto(o["Veiculo"]);
    h.mecanico = inteiro(o["Mecanico"]);
    h.km = texto(o["Km"]);
    h.data = hoje;
    h.hora = agora.time;
    h.cepRegiao = CepRegiao(c, h.cliente);
    h.transportadora = inteiro(o["Transportadora"]);
    h.tipoFrete = o["TipoFrete"].asString();
    h.tipoVolume = texto(o["TipoVolume"]);
    h.quantidadeVolume = inteiro(o["QuantidadeVolume"]);
    h.obs = obs;
    h.valores = {o["ST"].asDecimal(), o["Frete"].asDecimal(), o["Seguro"].asDecimal(), o["Outros"].asDecimal(), o["IPI"].asDecimal()};
    if (desmembra) {
      h.finalizada = "";
      // The quote's header totals cover both kinds of item, so each split sale adds up its own
      // lines instead.
      for (const auto& l : itens) {
        h.total = h.total + l.total;
        h.desconto = h.desconto + l.vlrDesconto;
        h.comissao = h.comissao + l.comissao;
        h.custoReal = h.custoReal + l.custoReal;
        h.vlrMargem = h.vlrMargem + l.vlrMargem;
        h.extra = h.extra + l.extra;
      }
      // The amount before discount is rebuilt from the sums: a total of 90.00 and a discount of
      // 10.00 give 100.00.
      h.valor = h.total + h.desconto;
      // A total of zero or less gives no base for a share, so `margem` then keeps the value of a
      // new header.
      if (h.total.isPositive()) h.margem = Participacao(h.vlrMargem, h.total);
      if (passo == 0)
        h.totalMT = o["TotalMT"].asDecimal();
      else
        h.totalMO = o["TotalMO"].asDecimal();
    } else {
      h.finalizada = "SIM";
      h.total = o["Total"].asDecimal();
      h.valor = o["Valor"].asDecimal();
      h.desconto = o["Desconto"].asDecimal();
      h.comissao = o["Comissao"].asDecimal();
      h.custoReal = o["CustoReal"].asDecimal();
      h.totalMO = o["TotalMO"].asDecimal();
      h.totalMT = o["TotalMT"].asDecimal();
      h.margem = o["Margem"].asDecimal();
      h.vlrMargem = o["VlrMargem"].asDecimal();
      h.extra = o["Extra"].asDecimal();
    }
    InsereCabecalho(c, DestinoVenda(), h);
    // In a split this runs once per sale, so the quote ends up pointing to the last one written.
    // `obs` was built before the loop, so the second run stores the same text and does not add the
    // km twice.
    c.execute("update torc set DocFiscal = :pDF, NumFiscal = :pNF, Obs = :pObs where Documento = 'ORC' And Numero = :pN",
              {{"pDF", std::string("NC")}, {"pNF", h.numero},
               {"pObs", obs ? db::Param(*obs) : db::Param(nullptr)}, {"pN", numero}});

    int contador = 0;
    for (auto& l : itens) {
      const auto achado = produtos->find(l.numMaterial);
      const ProdutoLido* produto = achado == produtos->end() ? nullptr : &achado->second.lido;
      if (!produto) {
        Aviso("Erro de localização no item " + l.produto + ", não foi possivel localiza-lo no Cadastro de Produtos.");
        continue;
      }
      // Counted after the check for a missing product, so the lines of each split sale run 1, 2, 3
      // without gaps. A single sale keeps the item numbers of the quote.
      if (desmembra) l.numItem = ++contador;
      l.agendamento.reset();
      if (!placa.empty()) {
        // A failure to work out the maintenance date costs only the date: the user is warned and
        // the item is still written, with `agendamento` unset.
        try {
          l.agendamento = produtos::ProximaManutencao(hoje, produto->durabilidade, kmMediaDia, produto->validade);
        } catch (const std::exception& e) {
          Aviso("Ação: Tentativa de realizar a manutenção agendada do item " + l.produto + "\r\rErro: " + e.what() +
                "\r\r" + ui::kSupportSolution);
        }
      }
      // The flag is only ever raised, never lowered, so one such item in either sale is enough to
      // ask for the worker at the end.
      if (EscreveItemVenda(c, h.numero, l, *produto, efeitos, agora, h.vendedor)) medidaFila = true;
    }
    // The first sale is known by the empty list and not by `passo`, since the products pass may
    // have been skipped. The number is added to the list only at the end of the pass.
    if (res.vendas.empty()) {
      // The defect returns go to the first sale made.
      c.execute("update tretornodefeito set Documento = 'NC', Numero = :pN where Documento = 'ORC' and Numero = :pNorc",
                {{"pN", h.numero}, {"pNorc", numero}});
      if (!desmembra)
        c.execute("update tvendanfeped set Documento = 'NC', Numero = :pN where Documento = 'ORC' and Numero = :pNorc",
                  {{"pN", h.numero}, {"pNorc", numero}});
    }
    // Throwing here undoes the sale as well, so no sale is committed without its entry in the
    // cloud queue.
    if (!lib::AdicionaItemExportarGeral(c, "tvenda", "NC" + h.numero, "I"))
      throw std::runtime_error("Não foi possivel enfileirar a venda para a nuvem.");
    res.vendas.push_back(h.numero);
  }
  // Reached with an empty list when every pass was empty, that is, when the quote has no lines.
  if (res.vendas.empty()) throw std::runtime_error("O orçamento " + numero + " não tem itens.");
  // The labour and total-warranty summaries of each sale made, rebuilt as a sale save does.
  const bool maoObra = lib::RetornaConfiguracao(c, "VerificaAssociaVendaMaoObra") == "SIM";
  const bool garantia = lib::RetornaConfiguracao(c, "VerificaAssociaVendaGarTotal") == "SIM";
  for (const auto& v : res.vendas) {
    if (maoObra) lib::AssociaVendaMaoObra(c, "NC", v);
    if (garantia) lib::AssociaVendaGarantiaTotal(c, "NC", v);
  }
  t.commit();
  // Each sale made is linked to the quotations that led to it, on its own worker.
  if (schema::tableExists(c, "ttelemarketing") && lib::VerificaSeCampoJaExiste(c, "Controle", "ttelemarketing", "1"))
    for (const auto& v : res.vendas) res.tarefas.push_back("TVerificaAssociaCotacaoVenda|NC|" + v);
  // However many items raised the flag, the worker is named once. The names are only returned:
  // starting them is left to the caller, after the commit.
  if (medidaFila) res.tarefas.push_back("TExportaFilialMedidaModelo");
  res.tarefas.push_back("TExportaGeralVenda");
  return res;
}

}  // namespace

Conversao ConverteOrcamento(db::Connection& c, const std::string& numero, bool desmembra, const std::string& km,
                            const rtl::DateTime& agora, const std::string& cnpjEmpresa) {
  AvisosAdiados avisos;  // declared before the transaction: shown after it ends
  // Each attempt opens its own transaction and fills its own `Conversao`, so nothing half built by
  // an abandoned attempt reaches the caller.
  return db::RepeteNoImpasse([&] { return converte(c, numero, desmembra, km, agora, cnpjEmpresa); });
}

}  // namespace vendas
