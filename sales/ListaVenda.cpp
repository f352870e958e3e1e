/*
 * Builds one SELECT over tvenda from a filter, with its parameters. The field choice yields a
 * condition on the sale, one on its items, or both, and these shape the WHERE clause as well as
 * the subquery that picks the description shown. The period and the page key are then appended
 * with And, and the page key relies on the ORDER BY that ends the statement. The connection serves
 * here to read the group setting; running the SQL is left to the caller.
 */
#include "sales/ListaVenda.h"

#include <charconv>
#include <vector>

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"

namespace vendas {
namespace {

// Keeps the pieces that are a whole number once their spaces are trimmed: "15, 24,x,7a" gives 15
// and 24. A setting with no such piece gives an empty list, which the caller has to handle.
std::vector<std::int64_t> grupos(db::Connection& c) {
  std::string lista = lib::RetornaConfiguracao(c, "VendaConsultaGruposPersonalizado");
  if (lista.empty()) lista = "15,24,34";
  std::vector<std::int64_t> r;
  std::size_t ini = 0;
  while (ini <= lista.size()) {
    // Without the clamp to the size, a missing comma would give npos, fim + 1 would wrap to 0 and
    // the loop would start over. For "15,24" the last piece ends at 5, ini becomes 6 and the loop
    // stops.
    const std::size_t fim = std::min(lista.find(',', ini), lista.size());
    std::string parte = lista.substr(ini, fim - ini);
    while (!parte.empty() && parte.front() == ' ') parte.erase(0, 1);
    while (!parte.empty() && parte.back() == ' ') parte.pop_back();
    std::int64_t v = 0;
    auto [p, ec] = std::from_chars(parte.data(), parte.data() + parte.size(), v);
    if (!parte.empty() && ec == std::errc() && p == parte.data() + parte.size()) r.push_back(v);
    ini = fim + 1;
  }
  return r;
}

// The period condition over a date column, its values bound in `p`.
std::string periodo(const FiltroVenda& f, const rtl::Date& hoje, const std::string& coluna, db::Params& p) {
  // The custom choices reach this twice, for i.Data and for tvenda.Data; both calls set the same
  // names to the same values, so the two conditions can share them.
  if (f.periodo == 1) {
    p.set("pDI", f.inicial);
    p.set("pDF", f.final);
    return " And " + coluna + " >= :pDI And " + coluna + " <= :pDF";
  }
  if (f.periodo != 0) return {};
  int dia = 0;
  auto [fim, ec] = std::from_chars(f.dia.data(), f.dia.data() + f.dia.size(), dia);
  if (f.dia.empty() || ec != std::errc() || fim != f.dia.data() + f.dia.size()) return {};
  // Moves from today by the difference in days: on the 20th, dia 5 gives -15 and so the 5th of
  // this month. There is no upper bound, so later sales are listed too.
  p.set("pData", hoje.addDays(dia - hoje.day));
  return " And " + coluna + " >= :pData";
}

}  // namespace

Consulta ConsultaVendas(db::Connection& c, const FiltroVenda& f, const rtl::Date& hoje) {
  Consulta q;
  q.params.set("pT", lib::PadraoContem(f.texto));
  const auto like = [](const char* col) { return std::string(col) + " LIKE :pT"; };
  // The criterion over the sale, its customer and its salesperson, and the one over its
  // items (a sale is listed when one of its items matches); either may be empty.
  std::string criterio, doItem;
  switch (f.campo) {
    case kTodosPesquisaveis: {
      for (const char* col : {"tcli.Nome", "tcli.NomeFantasia", "tcli.CpfCnpj", "tcli.Cidade", "tvenda.Numero",
                              "tvenda.NumFiscal", "tvenda.Placa", "tvenda.Veiculo", "tvend.Nome"})
        criterio += (criterio.empty() ? "(" : " Or ") + like(col);
      criterio += ")";
      doItem = like("titemvenda.Produto");
      break;
    }
    // The parentheses hold the Or together once the period and page conditions are joined with
    // And; without them a match on Nome would pass whatever its date.
    case kCliente: criterio = "(" + like("tcli.Nome") + " Or " + like("tcli.NomeFantasia") + ")"; break;
    case kCpfCnpj: criterio = like("tcli.CpfCnpj"); break;
    case kCidade: criterio = like("tcli.Cidade"); break;
    case kNumero: criterio = like("tvenda.Numero"); break;
    case kNumeroFiscal: criterio = like("tvenda.NumFiscal"); break;
    case kPlaca: criterio = like("tvenda.Placa"); break;
    case kVeiculo: criterio = like("tvenda.Veiculo"); break;
    case kComDesconto: criterio = like("tcli.Nome") + " And tvenda.Desconto > 0"; break;
    case kVendedor: criterio = like("tvend.Nome"); break;
    // With criterio left empty, the sale is judged by its items alone.
    case kProduto: doItem = like("titemvenda.Produto"); break;
    case kPersonalizado:
    case kPersonalizadoPromo: {
      std::string fora;
      int n = 0;
      for (auto g : grupos(c)) {
        // One parameter per group: three codes give ":pG0, :pG1, :pG2" for the Not In list.
        const std::string nome = "pG" + std::to_string(n++);
        fora += (fora.empty() ? ":" : ", :") + nome;
        q.params.set(nome, g);
      }
      // The period is applied to the items' own date here and to the sale's date further down.
      // With no groups, each item of the period counts as outside them. With groups, an item whose
      // Grupo is null does not, because Not In then yields null.
      const std::string dataItem = periodo(f, hoje, "i.Data", q.params);
      // Numbers with an item of the period outside the groups.
      const std::string foraDosGrupos = "Select i.Numero From titemvenda i Where 1 = 1" + dataItem +
                                        (fora.empty() ? std::string() : " And i.Grupo Not In (" + fora + ")");
      // This choice just excludes, so a sale with no item in the period passes this criterion as
      // well.
      if (f.campo == kPersonalizado) {
        criterio = "tvenda.Numero Not In (" + foraDosGrupos + ")";
      } else {
        // Here the sale must have an item in the period, none of them outside the groups, and an
        // item whose product has Promo 'S'. That last item may be of any date.
        criterio = "tvenda.Numero In (Select i.Numero From titemvenda i Where 1 = 1" + dataItem +
                   ") And tvenda.Numero Not In (" + foraDosGrupos +
                   ") And tvenda.Numero In (Select ip.Numero From titemvenda ip Join tproduto p On p.Controle = "
                   "ip.NumMaterial Where p.Promo = 'S')";
      }
      break;
    }
    // An unknown choice sets no criterion of its own; the always-true text keeps the And parts
    // appended later valid.
    default: criterio = "1 = 1";
  }
  // The sale's items (by number, as they are stored), of which the list shows the greatest
  // description that the criterion let through.
  const std::string itens = "From titemvenda Where titemvenda.Numero = tvenda.Numero";
  std::string onde, produto;
  if (doItem.empty()) {
    onde = criterio;
    produto = "(Select MAX(titemvenda.Produto) " + itens + ")";
  } else if (criterio.empty()) {
    // Asked of each sale the page walks, by the items' number index (as an Exists the server
    // may first read every item of every sale for the word).
    onde = "(Select 1 " + itens + " And " + doItem + " Limit 1) Is Not Null";
    produto = "(Select MAX(titemvenda.Produto) " + itens + " And " + doItem + ")";
  } else {
    onde = "(" + criterio + " Or Exists (Select 1 " + itens + " And " + doItem + "))";
    // The criterion refers to the outer row, so it is the same for all the items of a sale. If the
    // customer's name matches, the greatest description of all its items is shown; if just an item
    // matches, the greatest among the matching ones.
    produto = "(Select MAX(titemvenda.Produto) " + itens + " And (" + criterio + " Or " + doItem + "))";
  }
  // A scalar subquery gives one value per sale, or null when there is no row; a join would repeat
  // the sale for each matching row.
  const auto daVenda = [](const char* tabela, const char* coluna) {
    return std::string("(Select MAX(") + tabela + "." + coluna + ") From " + tabela + " Where " + tabela +
           ".Documento = tvenda.Documento And " + tabela + ".Numero = tvenda.Numero)";
  };
  onde += periodo(f, hoje, "tvenda.Data", q.params);
  // The sales after the key in the list's order: sales without a date come last.
  if (f.depoisDe) {
    q.params.set("pAN", f.depoisDe->numero);
    // A key without a date is already in the undated tail, so what follows is the undated sales
    // with a lower number.
    if (f.depoisDe->data.isNull()) {
      onde += " And tvenda.Data Is Null And tvenda.Numero < :pAN";
    } else {
      q.params.set("pAD", f.depoisDe->data);
      // These comparisons must mirror the ORDER BY below, or pages would repeat or skip sales.
      // After a key of 10 May and number 120 come the lower numbers of 10 May, then earlier dates,
      // then undated sales.
      onde += " And (tvenda.Data < :pAD Or (tvenda.Data = :pAD And tvenda.Numero < :pAN) Or tvenda.Data Is Null)";
    }
  }
  q.sql =
      "Select tvenda.Cliente,tvenda.Documento,tvenda.Numero,tvenda.Valor,tvenda.Data,tvenda.Total,tvenda.Vendedor,"
      "tvenda.Km,tvenda.Transportadora,tvenda.Controle,tvenda.Desconto,tvenda.Obs,tvenda.Frete,tvenda.Outros,"
      "tvenda.IPI,tvenda.ST,tvenda.Seguro,tvenda.Finalizada,tvenda.Placa,tvenda.TipoFrete,tvenda.TipoVolume,"
      "tvenda.QuantidadeVolume,tvenda.DocFiscal,tvenda.NumFiscal,tvenda.Edit,tvenda.Pgt,tvenda.Veiculo," +
      produto +
      " AS Produto,tcli.Controle AS ClienteControle,tcli.Nome,tcli.NomeFantasia,tcli.Email,"
      "tcli.Email2,tcli.CpfCnpj,tcli.Ativo,tcli.Cidade,tvend.Controle AS VendedorControle,tvend.Nome AS Nome_1," +
      daVenda("tcotacaovenda", "Cotacao") + " AS Cotacao," + daVenda("tcotacaovenda", "Origem") + " AS Origem," +
      daVenda("tvendamaoobra", "Tipo") + " AS TipoMO," + daVenda("tvendagartotal", "Tipo") +
      " AS TipoGT FROM tvenda LEFT JOIN tvend ON tvenda.Vendedor=tvend.Controle LEFT JOIN tcli ON "
      "tvenda.Cliente=tcli.Controle WHERE " +
      onde + " ORDER BY tvenda.Data Desc, tvenda.Numero Desc";
  // Zero or a negative count leaves the statement without a limit.
  if (f.linhas > 0) q.sql += " LIMIT " + std::to_string(f.linhas);
  return q;
}

}  // namespace vendas
