/*
 * Turns receivable rows into two printable documents, each by the same three steps. A Monta
 * function reads the database and formats every value into plain strings, a TF_ function places
 * those strings on report bands and prepares the document, and a Mostra function hands the
 * document to the function held by PreviewContaR. The layouts therefore need no connection and
 * print just what the structures carry. The bands are filled record by record through a callback
 * that writes into labels created beforehand, so the labels must exist before prepare() runs.
 */
#include "finance/receivables/ImpressaoContaR.h"

#include "platform/report/preview/PreviewDialog.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"

namespace receber {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }
// A null date becomes an empty cell; dinheiro does the same for amounts, so a missing value can be
// told from a printed zero.
std::string data(const db::Field& f) {
  return f.isNull() ? std::string() : rtl::FormatDateTime(rtl::kShortDateFormat, f.asDate());
}
std::string dinheiro(const db::Field& f) { return f.isNull() ? std::string() : f.asDecimal().display(2); }
// The separator appears only between two non-empty parts: "Rua A" and "Centro" give "Rua A -
// Centro", while an empty street gives just "Centro".
std::string junta(const std::string& a, const std::string& b, const char* sep = " - ") {
  return a.empty() ? b : b.empty() ? a : a + sep + b;
}
}  // namespace

// The order is shared by position with the cells pushed in MontaListaContaR and with the widths
// and right-aligned indexes in TF_RContaR. A column added, removed or moved here has to change in
// all of them.
const std::vector<std::string> kColunasListaContaR{"Doc",    "Numero", "Cliente", "Tipo Pagamento", "Data",
                                                   "Vencimen", "Boleto", "Co",   "Parcela",        "Valor",
                                                   "Jur($)", "Total",  "Quitação", "Origem",       "Cred."};

// With several company rows the one with the lowest Controle is used. An empty table gives no
// lines at all, which both layouts accept: the list loops over what is there and the booklet
// prints a blank heading.
std::vector<std::string> LinhasEmpresa(db::Connection& c) {
  const auto e = c.query("SELECT Empresa, Rua, Bairro, Cidade, Estado, Telefone FROM tempresa ORDER BY Controle LIMIT 1");
  if (e.empty()) return {};
  return {e[0]["Empresa"].asString(), junta(e[0]["Rua"].asString(), e[0]["Bairro"].asString()),
          junta(e[0]["Cidade"].asString(), e[0]["Estado"].asString()) + " Tel: " + e[0]["Telefone"].asString()};
}

ListaContaR MontaListaContaR(db::Connection& c, const db::Result& r, const std::string& subtitulo,
                             const rtl::DateTime& agora) {
  ListaContaR l;
  l.empresa = LinhasEmpresa(c);
  l.subtitulo = subtitulo;
  l.impresso = agora;
  for (const auto& x : r) {
    // One cell per entry of kColunasListaContaR, in that order. Nome is the customer and Nome_1
    // the payment type, the alias SqlContaR gives it to keep the two names apart.
    l.linhas.push_back({x["Documento"].asString(), x["Numero"].asString(), x["Nome"].asString(),
                        x["Nome_1"].asString(), data(x["Emissao"]), data(x["Vencimento"]), x["NossoNumero"].asString(),
                        x["Conferido"].asString(), x["NumParcela"].asString() + " de " + x["QtdParcela"].asString(),
                        dinheiro(x["Valor"]), dinheiro(x["ValorJuros"]), dinheiro(x["Total"]), data(x["Quitacao"]),
                        junta(x["DocOrigem"].asString(), x["NumOrigem"].asString(), " "), dinheiro(x["Credito"])});
    // The sums are taken from the decimals of the row, not from the formatted cells, so they cover
    // exactly the rows printed.
    l.valor += x["Valor"].asDecimal();
    l.juros += x["ValorJuros"].asDecimal();
    l.total += x["Total"].asDecimal();
  }
  return l;
}

report::Document TF_RContaR(const ListaContaR& d) {
  report::Report r;
  r.title = "Listagem da Relação das Contas a Receber";
  r.page = {297, 210};
  auto& titulo = r.band(report::BandKind::Title, 32);
  // At most three lines fit above the heading at 17; they start at 1, 6 and 11, the first one bold
  // and a size larger.
  for (std::size_t i = 0; i < d.empresa.size() && i < 3; ++i)
    titulo.addLabel({0, 1.0 + 5.0 * static_cast<double>(i), 200, 5}, q(d.empresa[i]), i ? 8 : 9, i == 0);
  titulo.addLabel({200, 1, 77, 5}, q("Imp: " + rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", d.impresso)), 8, false,
                  Qt::AlignRight | Qt::AlignVCenter);
  titulo.addLabel({0, 17, 277, 7}, "Listagem da Relação das Contas a Receber", 12, true,
                  Qt::AlignHCenter | Qt::AlignVCenter);
  titulo.addMemo({0, 25, 277, 6}, q(d.subtitulo), 8);
  // One width per column; together they make 277, the width of the rules and of the title, so
  // widening one column means narrowing another.
  const double larguras[] = {9, 13, 50, 28, 17, 17, 24, 6, 15, 19, 15, 19, 17, 16, 12};
  auto& cab = r.main.band(report::BandKind::ColumnHeader, 6);
  auto& det = r.main.band(report::BandKind::Detail, 5);
  std::vector<report::Label*> celulas;
  double x = 0;
  for (std::size_t j = 0; j < kColunasListaContaR.size(); ++j) {
    // Valor, Jur($), Total and Cred. are aligned to the right, in the heading as well as in the
    // rows.
    const bool num = j == 9 || j == 10 || j == 11 || j == 14;
    const auto al = (num ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    cab.addLabel({x, 0.5, larguras[j] - 1, 5}, q(kColunasListaContaR[j]), 7, true, al);
    // The detail labels are created empty and remembered, so that the callback can give them new
    // text for each record.
    celulas.push_back(&det.addLabel({x, 0, larguras[j] - 1, 5}, {}, 7, false, al));
    x += larguras[j];
  }
  cab.addHLine(5.8, 0, 277);
  // Records are numbered from 1, hence n - 1, and false ends the detail. The callback refers to d
  // and to the local celulas, so it can be used only while this function runs; prepare() is called
  // below while both still exist.
  r.main.onDataRecord = [&d, &celulas](int n) {
    if (n > static_cast<int>(d.linhas.size())) return false;
    const auto& l = d.linhas[static_cast<std::size_t>(n - 1)];
    // Bounded by both sizes, so a line with fewer cells than columns cannot be read past its end.
    for (std::size_t j = 0; j < celulas.size() && j < l.size(); ++j) celulas[j]->text = q(l[j]);
    return true;
  };
  const auto reais = [](const rtl::Decimal& v) { return "R$ " + v.display(2); };
  auto& fim = r.main.band(report::BandKind::Summary, 14);
  fim.addHLine(1, 0, 277);
  fim.addLabel({0, 2, 90, 5}, q("Quantidade de Registros: " + std::to_string(d.linhas.size())), 8, true);
  fim.addLabel({120, 2, 50, 5}, q("Valor: " + reais(d.valor)), 8, true);
  fim.addLabel({170, 2, 50, 5}, q("Juros: " + reais(d.juros)), 8, true);
  fim.addLabel({220, 2, 57, 5}, q("Total: " + reais(d.total)), 8, true);
  r.showProgress = false;
  return r.prepare();
}

// The static is handed out by reference: assigning to it redirects the list and the booklet alike
// for the rest of the process.
std::function<void(report::Document)>& PreviewContaR() {
  static std::function<void(report::Document)> f = [](report::Document d) { report::preview(std::move(d)); };
  return f;
}

void MostraListaContaR(const ListaContaR& l) { PreviewContaR()(TF_RContaR(l)); }

// Only instalments without a settlement date are read, so a booklet printed again after some
// payments holds just the remaining ones. When none is left, parcelas stays empty.
Carne MontaCarne(db::Connection& c, const std::string& docOrigem, const std::string& numOrigem) {
  Carne k;
  k.empresa = LinhasEmpresa(c);
  const auto r = c.query(
      "SELECT tcontasr.NumParcela, tcontasr.QtdParcela, tcontasr.Vencimento, tcontasr.Total, tcontasr.Emissao, "
      "tcontasr.DocOrigem, tcontasr.NumOrigem, tcli.Controle AS CodCliente, tcli.Nome, tvenda.DocFiscal, "
      "tvenda.NumFiscal FROM tcontasr LEFT JOIN tcli ON tcli.Controle = tcontasr.Cliente LEFT JOIN tvenda ON "
      "tvenda.Numero = tcontasr.NumOrigem LEFT JOIN ttipopagamento ON ttipopagamento.Controle = tcontasr.TipoConta "
      "WHERE tcontasr.DocOrigem = :pD AND tcontasr.NumOrigem = :pN AND tcontasr.Quitacao IS NULL ORDER BY "
      "tcontasr.Controle",
      {{"pD", docOrigem}, {"pN", numOrigem}});
  for (const auto& x : r) {
    std::string origem = junta(x["DocOrigem"].asString(), x["NumOrigem"].asString(), " ");
    // The fiscal document follows the origin when the sale has one: origin "X 120" with fiscal "Y
    // 45" prints "X 120 Y 45", and without a sale just "X 120".
    origem = junta(origem, junta(x["DocFiscal"].asString(), x["NumFiscal"].asString(), " "), " ");
    k.parcelas.push_back({junta(x["CodCliente"].asString(), x["Nome"].asString(), " "),
                          x["NumParcela"].asString() + " de " + x["QtdParcela"].asString(), data(x["Vencimento"]),
                          dinheiro(x["Total"]), data(x["Emissao"]), origem});
  }
  return k;
}

report::Document TF_Carne(const Carne& k) {
  report::Report r;
  r.title = "Carne";
  r.page = report::PageSetup::a4();
  // One detail record is one instalment, and both of its stubs are drawn inside this band.
  auto& det = r.main.band(report::BandKind::Detail, 46);
  // The value labels of one stub, owned by the band; the callback writes through these pointers.
  struct Canhoto {
    report::Label *cliente, *prestacao, *vencimento, *valor, *emissao, *origem;
  };
  std::vector<Canhoto> canhotos;
  // The same stub is drawn twice, at 0 and at 98, each 92 wide. That leaves a gap of 6, and the
  // vertical line at 95 runs down its middle.
  for (int lado = 0; lado < 2; ++lado) {
    const double x0 = lado == 0 ? 0 : 98, w = lado == 0 ? 92 : 92;
    det.addFrame({x0, 1, w, 42});
    det.addLabel({x0 + 2, 2, w - 4, 5}, k.empresa.empty() ? QString() : q(k.empresa[0]), 9, true);
    Canhoto c{};
    // Adds the bold caption and, 28 to its right, the empty value label, which it returns for the
    // callback to fill.
    const auto campo = [&](double y, const char* rotulo) {
      det.addLabel({x0 + 2, y, 28, 5}, rotulo, 8, true);
      return &det.addLabel({x0 + 30, y, w - 32, 5}, {}, 8);
    };
    c.cliente = campo(8, "Cliente:");
    c.prestacao = campo(13, "Prestação:");
    c.vencimento = campo(18, "Vencimento:");
    c.valor = campo(23, "Valor a pagar:");
    c.emissao = campo(28, "Emissão:");
    c.origem = campo(33, "Origem:");
    // Only the right-hand stub has the authentication box; it covers the end of the field rows
    // from 8 to 32.
    if (lado == 1) {
      det.addFrame({x0 + w - 40, 8, 38, 24});
      det.addLabel({x0 + w - 40, 32, 38, 5}, "Autenticação da empresa", 7, false, Qt::AlignHCenter | Qt::AlignVCenter);
    }
    canhotos.push_back(c);
  }
  det.addVLine(95, 1, 43, 0.1);
  r.main.onDataRecord = [&k, &canhotos](int n) {
    if (n > static_cast<int>(k.parcelas.size())) return false;
    const auto& p = k.parcelas[static_cast<std::size_t>(n - 1)];
    // Both stubs receive the same instalment, so they cannot differ in any value.
    for (auto& c : canhotos) {
      c.cliente->text = q(p.cliente);
      c.prestacao->text = q(p.prestacao);
      c.vencimento->text = q(p.vencimento);
      c.valor->text = q(p.valor);
      c.emissao->text = q(p.emissao);
      c.origem->text = q(p.origem);
    }
    return true;
  };
  r.showProgress = false;
  return r.prepare();
}

void MostraCarne(const Carne& c) { PreviewContaR()(TF_Carne(c)); }

}  // namespace receber
