/*
 * Builds two printed customer lists as report documents, one from a ready query result and one
 * that reads a single customer and its vehicles itself. Both take the same path: the detail band
 * is created, cabecalho draws the heads and puts one label per column into that band, a data
 * callback writes each row into those labels, and resumo adds the closing count and the page
 * footer. The callbacks hold references to locals of the building function, so prepare() has to
 * run before that function returns.
 */
#include "registry/customers/FRCli.h"

#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"

namespace clientes {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Titles, fields and widths are parallel arrays: position j describes the same column in each, so
// a column is added or moved in all three.
const char* kTitulos[] = {"Controle", "Nome - Razão Social", "Apelido - N. Fantasia", "CPF - CNPJ",
                          "RG - Insc. Est.", "Telefone", "Telefone 2", "Celular", "Celular 2", "Data Cadastro"};
const char* kCampos[] = {"Controle", "Nome", "NomeFantasia", "CpfCnpj", "RgInscEst",
                         "Telefone", "Telefone2", "Celular", "Celular2", "DataCadastro"};
// The widths add up to 277, the width of the frames; with x starting at 1 and each label 1
// narrower than its column, the last one ends at 277.
const double kLarguras[] = {15, 60, 45, 27, 25, 20, 20, 22, 22, 21};

// Title and column heads; the customer band's labels into `celulas`.
void cabecalho(report::Report& r, const EmpresaCabecalho& e, const rtl::DateTime& impresso,
               std::vector<report::Label*>& celulas, report::Band& cliente) {
  r.title = "Listagem de Clientes";
  r.page = {297, 210};
  auto& t = r.band(report::BandKind::Title, 28);
  t.addFrame({0, 0, 277, 27});
  t.addLabel({2, 1, 273, 7}, "Listagem de Clientes", 12, true, Qt::AlignHCenter | Qt::AlignVCenter);
  t.addLabel({2, 8, 200, 5}, q(e.empresa), 9, true);
  t.addLabel({2, 13, 200, 5}, q(e.rua + " - " + e.bairro), 8);
  t.addLabel({2, 18, 200, 5}, q(e.cidade + " - " + e.estado + " Tel: " + e.telefone), 8);
  t.addLabel({200, 18, 75, 5}, q("Imp: " + rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", impresso)), 8, false,
             Qt::AlignRight | Qt::AlignVCenter);
  auto& cab = r.main.band(report::BandKind::ColumnHeader, 7);
  cab.addFrame({0, 0, 277, 6.5});
  double x = 1;
  for (std::size_t j = 0; j < std::size(kTitulos); ++j) {
    cab.addLabel({x, 0.7, kLarguras[j] - 1, 5}, kTitulos[j], 7, true);
    // Head and value share x and width, so they line up: the first column sits at 1 with width 14,
    // the second at 16 with width 59.
    celulas.push_back(&cliente.addLabel({x, 0, kLarguras[j] - 1, 5}, {}, 7));
    x += kLarguras[j];
  }
}

// Rewrites the same labels for each row; label j takes field kCampos[j], which relies on cabecalho
// having pushed the labels in column order.
void preenche(const db::Row& l, std::vector<report::Label*>& celulas) {
  for (std::size_t j = 0; j < celulas.size(); ++j) celulas[j]->text = q(l[kCampos[j]].asString());
}

void resumo(report::Report& r, const int& impressos) {
  auto& fim = r.main.band(report::BandKind::Summary, 8);
  fim.addHLine(1, 0, 277);
  auto& n = fim.addLabel({0, 2, 277, 5}, {}, 8, true);
  // The count is still 0 when the band is built, so the text is made when the band prints, through
  // the reference to the caller's counter.
  fim.beforePrint = [&n, &impressos](report::Band&, bool&) {
    n.text = q("Quatidade de Registros: " + std::to_string(impressos));
  };
  auto& pe = r.band(report::BandKind::PageFooter, 6);
  auto& credito = pe.addLabel({0, 0, 277, 5}, "Vorlen Sistema de Gestão", 7);
  credito.font.setItalic(true);
  credito.font.setUnderline(true);
}

}  // namespace

EmpresaCabecalho LeEmpresaCabecalho(db::Connection& c) {
  EmpresaCabecalho e;
  // One missing column is enough to return all six texts empty, since the query below names them
  // all and would fail.
  for (const char* col : {"Empresa", "Rua", "Bairro", "Cidade", "Estado", "Telefone"})
    if (!schema::columnExists(c, "tempresa", col)) return e;
  const auto r = c.query("SELECT Empresa, Rua, Bairro, Cidade, Estado, Telefone FROM tempresa ORDER BY Controle LIMIT 1");
  if (r.empty()) return e;
  return {r[0]["Empresa"].asString(), r[0]["Rua"].asString(),    r[0]["Bairro"].asString(),
          r[0]["Cidade"].asString(),  r[0]["Estado"].asString(), r[0]["Telefone"].asString()};
}

report::Document TF_RCli(const db::Result& clientes, const EmpresaCabecalho& e, const rtl::DateTime& impresso) {
  report::Report r;
  std::vector<report::Label*> celulas;
  auto& det = r.main.band(report::BandKind::Detail, 5);
  cabecalho(r, e, impresso, celulas, det);
  int impressos = 0;
  // Record numbers start at 1: with three rows, n = 1 to 3 fill the labels and n = 4 ends the
  // list, leaving impressos at 3; with no rows it stays 0.
  r.main.onDataRecord = [&](int n) {
    if (n > static_cast<int>(clientes.size())) return false;
    preenche(clientes[static_cast<std::size_t>(n - 1)], celulas);
    impressos = n;
    return true;
  };
  resumo(r, impressos);
  r.showProgress = false;
  return r.prepare();
}

report::Document TF_RCliVeic(db::Connection& c, std::int64_t controle, const EmpresaCabecalho& e,
                             const rtl::DateTime& impresso) {
  const auto cli = c.query("SELECT Controle, Nome, NomeFantasia, CpfCnpj, RgInscEst, Telefone, Telefone2, Celular,"
                           " Celular2, Pessoa, DataCadastro FROM tcli WHERE Controle = :pC",
                           {{"pC", controle}});
  const auto veics = c.query(
      "SELECT tveic.Placa, tveic.Marca, tveic.Modelo, tveic.KmMediaDia, tveic.Obs, fp_marca.marca, fp_modelo.modelo"
      " FROM tveic LEFT JOIN fp_marca ON tveic.Marca = fp_marca.codigo_marca LEFT JOIN fp_modelo ON tveic.Modelo ="
      " fp_modelo.codigo_modelo WHERE tveic.Cliente = :pC ORDER BY tveic.Controle DESC",
      {{"pC", controle}});
  report::Report r;
  std::vector<report::Label*> celulas;
  auto& det = r.main.band(report::BandKind::Detail, 5);
  cabecalho(r, e, impresso, celulas, det);
  int impressos = 0;
  r.main.onDataRecord = [&](int n) {
    if (n > static_cast<int>(cli.size())) return false;
    preenche(cli[static_cast<std::size_t>(n - 1)], celulas);
    impressos = n;
    return true;
  };
  auto& sub = r.main.addSubDetail();
  auto& vb = sub.band(report::BandKind::Detail, 6);
  struct Par {
    const char* rotulo;
    const char* campo;
    double x, w;
  };
  const Par pares[] = {{"Placa", "Placa", 5, 20},   {"Marca", "marca", 40, 40},  {"Modelo", "modelo", 95, 60},
                       {"Km media por Dia", "KmMediaDia", 170, 10}, {"Obs :", "Obs", 210, 65}};
  std::vector<std::pair<report::Label*, const char*>> valores;
  for (const auto& p : pares) {
    // The value starts after a width estimated from the label's length: "Placa" gives 5 * 1.6 + 2
    // = 10, so its value begins at 15 and, 20 wide, ends at 35, before "Marca" at 40.
    const double wr = std::string(p.rotulo).size() * 1.6 + 2;
    vb.addLabel({p.x, 0.5, wr, 5}, p.rotulo, 7, true);
    valores.push_back({&vb.addLabel({p.x + wr, 0.5, p.w, 5}, {}, 7), p.campo});
  }
  sub.onDataRecord = [&](int n) {
    // Raising the total to at least 1 gives a customer without vehicles its blank band; the empty
    // test below then keeps veics[0] from being read.
    const std::size_t total = std::max<std::size_t>(veics.size(), 1);
    if (n > static_cast<int>(total)) return false;
    for (auto& [label, campo] : valores)
      label->text = veics.empty() ? QString() : q(veics[static_cast<std::size_t>(n - 1)][campo].asString());
    return true;
  };
  resumo(r, impressos);
  r.showProgress = false;
  return r.prepare();
}

}  // namespace clientes
