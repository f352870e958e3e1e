/*
 * Turns a stored complementary note into paper: a page form, a landscape list of many notes and
 * the plain text of a receipt. The form and the receipt look the note up by document 'CPT' and its
 * number and return nothing when no row answers, while the list prints rows the caller has already
 * fetched. The page reports follow one pattern: fixed labels go into a title band, detail labels
 * are created empty, and a record callback fills them row by row while prepare() runs. Two helpers
 * settle the receipt printer's mode and the destination of its bytes; they do not write to the
 * printer themselves.
 */
#include "finance/compl/ImpressaoCompl.h"

#include <fstream>
#include <optional>

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/os/paths.h"
#include "platform/report/report.h"
#include "platform/rtl/decimal.h"
#include "platform/rtl/format.h"

namespace complementar {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string dinheiro(const db::Field& f) { return f.asDecimal().display(2); }

// Joins only the parts that have text, so a missing field leaves no stray separator: {"Centro",
// "", "SP"} with " - " gives "Centro - SP", and parts that are all empty give an empty string.
std::string junta(std::initializer_list<std::string> partes, const std::string& sep) {
  std::string r;
  for (const auto& p : partes)
    if (!p.empty()) r += (r.empty() ? "" : sep) + p;
  return r;
}

// Strips the stored mask and applies the phone or the mobile one, so numbers typed in different
// styles print alike. A field with nothing left after stripping gives an empty string, not a bare
// mask.
std::string fone(const std::string& s, bool celular) {
  const std::string d = lib::RemoveMascara(s);
  if (d.empty()) return {};
  return celular ? lib::MascaraCelular(d) : lib::MascaraTelefone(d);
}

std::string dataBr(const db::Field& f) { return f.isNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", f.asDate()); }

}  // namespace

// One joined query brings the header and the items together, one row per item with the header
// fields repeated. The header is therefore read from r[0], while the detail band walks through all
// of r.
std::optional<report::Document> FormularioCompl(db::Connection& c, const std::string& numero, bool meiaFolha,
                                                const rtl::DateTime& agora) {
  // The LEFT JOINs keep the note when its supplier, salesperson, nature or items are missing. A
  // note without items still yields one row, with the item columns null; inner joins would make it
  // look like a note that does not exist. `Total_1` and `Nome_1` keep the item's total and the
  // salesperson's name apart from the note's total and the supplier's name.
  const auto r = c.query(
      "SELECT tcompl.Documento, tcompl.Numero, tcompl.Hora, tcompl.Data, tcompl.Valor, tcompl.Total, tcompl.Desconto, "
      "tcompl.Obs, tcompl.Frete, tcompl.Outros, tcompl.IPI, tcompl.ST, titemcompl.NumMaterial, titemcompl.Produto, "
      "titemcompl.Custo, titemcompl.Quantidade, titemcompl.VlrDesconto, titemcompl.Total AS Total_1, tforn.Nome, "
      "tforn.Endereco, tforn.Numero AS NumeroForn, tforn.Complemento, tforn.Bairro, tforn.Cidade, tforn.Estado, "
      "tforn.Telefone, tforn.Celular, tforn.Email, tvend.Nome AS Nome_1, tnaturezaoperacao.NaturezaOperacao FROM tcompl "
      "LEFT JOIN titemcompl ON titemcompl.Documento = tcompl.Documento AND titemcompl.Numero = tcompl.Numero LEFT JOIN "
      "tforn ON tforn.Controle = tcompl.Destinatario LEFT JOIN tvend ON tvend.Controle = tcompl.Vendedor LEFT JOIN "
      "tnaturezaoperacao ON tnaturezaoperacao.Controle = tcompl.NaturezaOperacao WHERE tcompl.Documento = 'CPT' AND "
      "tcompl.Numero = :pN ORDER BY titemcompl.NumItem",
      {{"pN", numero}});
  if (r.empty()) return std::nullopt;
  const auto e = c.query("SELECT * FROM tempresa ORDER BY Controle LIMIT 1");
  // Without a company record every column reads as empty, so the form prints with a blank heading
  // instead of failing.
  const auto emp = [&](const char* col) { return e.empty() ? std::string() : e[0][col].asString(); };
  const auto msg = c.query("SELECT VendaImpFolha FROM tmensagem ORDER BY Controle LIMIT 1");
  const bool carimbo = !msg.empty() && msg[0]["VendaImpFolha"].asString() == "SIM";
  const auto& n = r[0];

  report::Report rel;
  rel.page = meiaFolha ? report::PageSetup{210, 140, 6, 6, 8, 8} : report::PageSetup::a4();
  rel.title = q("Nota Complementar " + numero);
  // The usable width between the margins. Columns and right-hand labels are measured from it, so
  // the same layout code serves both page sizes.
  const double w = rel.page.width - rel.page.marginLeft - rel.page.marginRight;
  auto& t = rel.band(report::BandKind::Title, 50);
  t.addHLine(0, 0, w);
  t.addLabel({0, 1, 120, 5}, q(emp("Empresa")), 11, true).name = "QRLabel6";
  t.addLabel({0, 6, 120, 4}, q(junta({emp("Rua"), emp("Bairro")}, " - ")), 8).name = "QRLabel7";
  std::string cidade = junta({emp("Cidade"), emp("Estado")}, " - ");
  // The company's numbers are added only when they pass validation, so a half-filled phone leaves
  // the city line as it was.
  if (lib::ValidaTelefone(lib::RemoveMascara(emp("Telefone")))) cidade += " " + fone(emp("Telefone"), false);
  if (lib::ValidaCelular(lib::RemoveMascara(emp("Celular")))) cidade += " " + fone(emp("Celular"), true);
  t.addLabel({0, 10, 120, 4}, q(cidade), 8).name = "QRLabel8";
  t.addLabel({0, 14, 120, 4}, q(emp("Cabecalho1")), 7).name = "QRLabel25";
  t.addLabel({0, 18, 120, 4}, q(emp("Cabecalho2")), 7).name = "QRLabel26";
  t.addLabel({120, 1, w - 120, 6},
             q(meiaFolha ? "Listagem de Nota Complementar" : "Listagem da Nota Complementar"), 10, true);
  if (carimbo) t.addLabel({w - 30, 8, 30, 8}, q("JÁ CONFERIDO"), 9, true).name = "QRImage1";
  t.addLabel({120, 8, 50, 4}, q("Doc: " + n["Documento"].asString() + "  Número: " + n["Numero"].asString()), 8);
  t.addLabel({120, 12, 50, 4}, q("Doc: " + dataBr(n["Data"]) + " " + n["Hora"].asString()), 8);
  t.addLabel({120, 16, 50, 4}, q("Imp: " + rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora)), 8);
  t.addLabel({0, 24, w, 4}, q("Destinatario: " + n["Nome"].asString()), 8);
  t.addLabel({0, 28, w, 4},
             q("Endereço: " + junta({n["Endereco"].asString(), n["NumeroForn"].asString(), n["Complemento"].asString()}, " ")),
             8);
  t.addLabel({0, 32, w, 4}, q("Bairro: " + junta({n["Bairro"].asString(), n["Cidade"].asString(), n["Estado"].asString()}, " - ")), 8);
  t.addLabel({0, 36, w, 4},
             q("Tel: " + fone(n["Telefone"].asString(), false) + "  Cel: " + fone(n["Celular"].asString(), true) + "  " +
               n["Email"].asString()),
             8);
  t.addLabel({0, 40, w, 4}, q("Vendedor: " + n["Nome_1"].asString()), 8);
  t.addLabel({0, 44, w, 4}, q("Nat. da Operação: " + n["NaturezaOperacao"].asString()), 8);
  t.addHLine(49, 0, w);

  auto& cab = rel.main.band(report::BandKind::ColumnHeader, 6);
  // Left edges in millimetres. The last four are measured back from the right edge, so only the
  // product column stretches with the page: it is w - 95 wide, the others 18.
  const double x[] = {0, 20, w - 75, w - 55, w - 35, w - 20};
  const char* titulos[] = {"Controle", "Produto", "Quant.", "Preço", "Desc.", "Total"};
  for (int k = 0; k < 6; ++k) cab.addLabel({x[k], 0, k == 1 ? x[2] - x[1] : 18, 5}, q(titulos[k]), 8, true);
  cab.addHLine(5.5, 0, w);
  auto& det = rel.main.band(report::BandKind::Detail, 5);
  // Addresses of the detail labels, rewritten by the callback for each record. This relies on the
  // references addLabel returns staying valid while further labels join the band.
  std::vector<report::Label*> campos;
  for (int k = 0; k < 6; ++k) campos.push_back(&det.addLabel({x[k], 0, k == 1 ? x[2] - x[1] : 18, 5}, {}, 8));
  // Records are counted from 1, so record i is r[i - 1] and the first i beyond the size ends the
  // band. The lambda holds the locals r and campos by reference, so prepare() has to run before
  // this function returns.
  rel.main.onDataRecord = [&](int i) {
    if (i > static_cast<int>(r.size())) return false;
    const auto& l = r[static_cast<std::size_t>(i - 1)];
    // False for the single row that a note without items yields; quantity and amounts then stay
    // blank.
    const bool item = !l["NumMaterial"].isNull();
    campos[0]->text = q(l["NumMaterial"].asString());
    campos[1]->text = q(l["Produto"].asString());
    campos[2]->text = item ? q(l["Quantidade"].asDecimal().shortest()) : QString();
    campos[3]->text = item ? q(dinheiro(l["Custo"])) : QString();
    campos[4]->text = item ? q(dinheiro(l["VlrDesconto"])) : QString();
    campos[5]->text = item ? q(dinheiro(l["Total_1"])) : QString();
    return true;
  };
  auto& s = rel.main.band(report::BandKind::Summary, meiaFolha ? 30 : 40);
  s.addHLine(0.5, 0, w);
  // Label and amount in print order. The loop below recognises the grand total by the exact text
  // "Total:" and makes it bold, so rewording that label would lose the emphasis.
  const std::pair<std::string, std::string> totais[] = {
      {meiaFolha ? "Sub. Total:" : "Sub. Total.:", dinheiro(n["Valor"])},
      {meiaFolha ? "Desc.:" : "Desconto.:", dinheiro(n["Desconto"])},
      {"Frete.:", dinheiro(n["Frete"])},
      {"Outros.:", dinheiro(n["Outros"])},
      {"IPI.:", dinheiro(n["IPI"])},
      {"ICMS ST.:", dinheiro(n["ST"])},
      {"Total:", dinheiro(n["Total"])}};
  // Seven rows at 3.6 mm from y = 2 put the last one at 23.6 and its lower edge at 27.6, inside
  // the 30 mm band of the half sheet. An eighth would end at 31.2, beyond it.
  double y = 2;
  for (const auto& [rotulo, valor] : totais) {
    s.addLabel({w - 60, y, 30, 4}, q(rotulo), 8, rotulo == "Total:");
    s.addLabel({w - 30, y, 30, 4}, q(valor), 8, rotulo == "Total:", Qt::AlignRight | Qt::AlignVCenter);
    y += 3.6;
  }
  s.addMemo({0, 2, w - 65, 20}, q(n["Obs"].asString()), 8);
  // The footers sit at 31 and 35 mm, which only the 40 mm summary of the full page has room for.
  if (!meiaFolha) {
    s.addLabel({0, 31, w, 4}, q(emp("Rodape1")), 7).name = "QRLabel27";
    s.addLabel({0, 35, w, 4}, q(emp("Rodape2")), 7).name = "QRLabel28";
  }
  return rel.prepare();
}

// Works from rows already fetched and queries only the company record, so the list shows exactly
// what the caller's query returned. An empty `linhas` still reaches prepare(), with a count of 0.
report::Document RelatorioCompl(db::Connection& c, const db::Result& linhas, const std::string& filtro,
                                const rtl::DateTime& agora) {
  const auto e = c.query("SELECT * FROM tempresa ORDER BY Controle LIMIT 1");
  const auto emp = [&](const char* col) { return e.empty() ? std::string() : e[0][col].asString(); };
  report::Report rel;
  rel.page = report::PageSetup{297, 210, 10, 10, 10, 10};
  rel.title = q("Listagem da Relação das Notas Complementares");
  const double w = rel.page.width - rel.page.marginLeft - rel.page.marginRight;
  auto& t = rel.band(report::BandKind::Title, 26);
  t.addLabel({0, 0, w, 6}, q("Listagem da Relação das Notas Complementares"), 11, true);
  t.addLabel({0, 6, w, 4}, q(emp("Empresa")), 8).name = "QRLabel6";
  t.addLabel({0, 10, w, 4}, q(emp("Rua") + " - " + emp("Bairro")), 8).name = "QRLabel7";
  t.addLabel({0, 14, w, 4}, q(emp("Cidade") + " - " + emp("Estado") + " Tel: " + emp("Telefone")), 8).name = "QRLabel8";
  t.addLabel({0, 18, w - 50, 4}, q(filtro), 8).name = "QRLabel5";
  t.addLabel({w - 50, 18, 50, 4}, q("Imp: " + rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", agora)), 8);
  // Each left edge in x is the previous edge plus its width in l, for example 30 + 70 = 100, so
  // changing a width means moving the edges after it. With a page of 297 and margins of 10, w is
  // 277 and the last column gets 32.
  const double x[] = {0, 12, 30, 100, 120, 175, 195, 220, 245};
  const double l[] = {12, 18, 70, 20, 55, 20, 25, 25, w - 245};
  const char* titulos[] = {"Doc", "Numero", "Destinatario", "Tipo", "Natureza de Operação", "Data", "Total",
                           "Doc. Num. Fiscal", "Vendedor"};
  auto& cab = rel.main.band(report::BandKind::ColumnHeader, 6);
  for (int k = 0; k < 9; ++k) cab.addLabel({x[k], 0, l[k], 5}, q(titulos[k]), 8, true);
  cab.addHLine(5.5, 0, w);
  auto& det = rel.main.band(report::BandKind::Detail, 5);
  std::vector<report::Label*> campos;
  for (int k = 0; k < 9; ++k) campos.push_back(&det.addLabel({x[k], 0, l[k], 5}, {}, 7));
  // Summed from the rows before the layout starts and kept as a Decimal, so cents add up exactly;
  // it becomes a double only for the final format.
  rtl::Decimal soma;
  for (const auto& r : linhas) soma += r["Total"].asDecimal();
  rel.main.onDataRecord = [&](int i) {
    if (i > static_cast<int>(linhas.size())) return false;
    const auto& r = linhas[static_cast<std::size_t>(i - 1)];
    // The order must match `titulos`, `x` and `l`, since the index k alone ties a value to its
    // column.
    const std::string v[] = {r["Documento"].asString(), r["Numero"].asString(), r["Nome"].asString(), r["Tipo"].asString(),
                             r["Natureza"].asString(),  dataBr(r["Data"]),      dinheiro(r["Total"]),
                             r["DocFiscal"].asString() + " " + r["NumFiscal"].asString(), r["Vendedor"].asString()};
    for (int k = 0; k < 9; ++k) campos[k]->text = q(v[k]);
    return true;
  };
  auto& s = rel.main.band(report::BandKind::Summary, 12);
  s.addHLine(0.5, 0, w);
  s.addLabel({0, 2, 100, 5}, q("Total: " + rtl::FormatFloat("R$ ##,###,###.00", soma.toDouble())), 8, true);
  s.addLabel({0, 7, 100, 5}, q("Quantidade de Registros: " + std::to_string(linhas.size())), 8, true);
  return rel.prepare();
}

ImpressoraCupomCompl LeImpressoraCupom(db::Connection& c, const std::filesystem::path& pastaPrograma) {
  ImpressoraCupomCompl i;
  const auto arquivo = pastaPrograma / "cupom.txt";
  std::error_code ec;
  // The file wins as a whole: once it exists the settings record is not consulted, even if its
  // lines are empty. The error_code overload keeps a failed check from throwing; it then counts as
  // no file.
  if (!pastaPrograma.empty() && std::filesystem::exists(arquivo, ec)) {
    std::ifstream in(arquivo);
    std::getline(in, i.modo);
    std::getline(in, i.endereco);
    // getline leaves the carriage return of a file with Windows line ends. Left in place, it would
    // keep the mode from equalling "PADRAO" or "ESPECIAL" in TextoCupomCompl.
    for (auto* s : {&i.modo, &i.endereco})
      if (!s->empty() && s->back() == '\r') s->pop_back();
    return i;
  }
  const auto r = c.query("SELECT ModoImpressoraCupom, EndImpressoraCupom FROM tconfigura ORDER BY Controle LIMIT 1");
  if (!r.empty()) {
    i.modo = r[0]["ModoImpressoraCupom"].asString();
    i.endereco = r[0]["EndImpressoraCupom"].asString();
  }
  return i;
}

std::string DestinoCupom(const std::string& endereco, const std::filesystem::path& pastaPrograma) {
  // rfind with position 0 looks only at the start, so "tcp:" further inside an address does not
  // count.
  if (endereco.rfind("tcp:", 0) == 0 || endereco.rfind("RAW:", 0) == 0) return endereco;
  // Tested before the backslash rule below, because a drive path with backslashes would satisfy
  // that rule too and end up under the program folder.
  if (endereco.size() > 2 && endereco[1] == ':' && (endereco[2] == '\\' || endereco[2] == '/'))
    return os::windowsProgramFolder(endereco).string();
  if (!endereco.empty() && endereco[0] != '/' && endereco.find('\\') != std::string::npos)
    return os::underFolder(pastaPrograma, endereco).string();
  return endereco;
}

std::string TextoCupomCompl(db::Connection& c, const std::string& numero, const std::string& modo,
                            const std::string& tipoSistema, const rtl::DateTime& agora) {
  // Checked before any query, so a mode such as "DESLIGADA" costs no database access. An unknown
  // note also gives an empty text, so the result alone does not tell the two cases apart.
  if (modo != "PADRAO" && modo != "ESPECIAL") return {};
  const auto nr = c.query("SELECT tcompl.Documento, tcompl.Numero, tcompl.Valor, tcompl.Desconto, tcompl.Total, "
                          "tcompl.Obs, tforn.Nome, tforn.Endereco, tforn.Numero AS NumeroForn, tforn.Complemento, "
                          "tforn.Bairro, tforn.Cidade, tforn.Telefone, tforn.Celular, tvend.Nome AS Vendedor, "
                          "tnaturezaoperacao.NaturezaOperacao FROM tcompl LEFT JOIN tforn ON tforn.Controle = "
                          "tcompl.Destinatario LEFT JOIN tvend ON tvend.Controle = tcompl.Vendedor LEFT JOIN "
                          "tnaturezaoperacao ON tnaturezaoperacao.Controle = tcompl.NaturezaOperacao WHERE "
                          "tcompl.Documento = 'CPT' AND tcompl.Numero = :pN",
                          {{"pN", numero}});
  if (nr.empty()) return {};
  const auto& n = nr[0];
  const auto e = c.query("SELECT * FROM tempresa ORDER BY Controle LIMIT 1");
  const auto emp = [&](const char* col) { return e.empty() ? std::string() : e[0][col].asString(); };
  const auto p = [](const std::string& s) { return lib::RemoveAcentos(s); };
  std::string t;
  const auto l = [&t](const std::string& s) { t += s + "\n"; };
  // The accents of the name, street, district and city go only on request; state, phone, fax and
  // e-mail are printed as stored.
  const auto empresa = [&](bool semAcento) {
    const auto f = [&](const std::string& s) { return semAcento ? p(s) : s; };
    l(f(emp("Empresa")));
    l(f(emp("Rua") + " - " + emp("Bairro")));
    l(f(emp("Cidade")) + " - " + emp("Estado") + " Tel: " + emp("Telefone"));
    l("Fax: " + emp("Fax") + " - " + " E-mail: " + emp("Email"));
  };
  if (modo == "PADRAO") {
    empresa(true);
    l("");
  }
  l("Doc: " + n["Documento"].asString() + "  Numero: " + n["Numero"].asString());
  l("Data: " + rtl::FormatDateTime("dd/mm/yyyy", agora.date) + " Hora: " + rtl::FormatDateTime("hh:nn:ss", agora));
  const auto destinatario = [&] {
    l("Destinatario: " + p(n["Nome"].asString()));
    // The street stands for the whole address: when it is empty, the district, city and phones are
    // left out too.
    if (!n["Endereco"].asString().empty()) {
      l(p(n["Endereco"].asString() + " N. " + n["NumeroForn"].asString() + " " + n["Complemento"].asString()));
      l(p(n["Bairro"].asString() + " - " + n["Cidade"].asString()));
      l(fone(n["Telefone"].asString(), false) + " - " + fone(n["Celular"].asString(), true));
    }
    l("Vendedor: " + p(n["Vendedor"].asString()));
  };
  const std::string natureza = "Nat. Operacao: " + p(n["NaturezaOperacao"].asString());
  // The operating mode sets the order: "0" prints the recipient before the nature of operation,
  // "1" after it, and other values print the nature alone. The salesperson belongs to the
  // recipient block and disappears with it.
  if (tipoSistema == "0") {
    destinatario();
    l(natureza);
  } else if (tipoSistema == "1") {
    l(natureza);
    destinatario();
  } else {
    l(natureza);
  }
  const std::string tracos(34, '-');
  l(tracos);
  l("Produto     Qtd   R$ Valor");
  l(tracos);
  for (const auto& i : c.query("SELECT NumMaterial, Produto, Custo, Quantidade, Total FROM titemcompl WHERE Documento = "
                               "'CPT' AND Numero = :pN ORDER BY Controle",
                               {{"pN", numero}})) {
    l("* " + p(i["Produto"].asString()));
    l(i["NumMaterial"].asString() + "  " + dinheiro(i["Custo"]) + " x " + i["Quantidade"].asDecimal().shortest() +
      " = R$ " + dinheiro(i["Total"]));
  }
  l("");
  l("    Sub. Total: R$ " + dinheiro(n["Valor"]));
  l("      Desconto: R$ " + dinheiro(n["Desconto"]));
  l("         Total: R$ " + dinheiro(n["Total"]));
  l("");
  if (!n["Obs"].asString().empty()) l(p(n["Obs"].asString()));
  // In "PADRAO" eight blank lines end the receipt. In "ESPECIAL" six blank lines separate the text
  // from the company block, which is printed here, accents kept, instead of at the top.
  if (modo == "PADRAO") {
    for (int k = 0; k < 8; ++k) l("");
  } else {
    for (int k = 0; k < 6; ++k) l("");
    empresa(false);
    l("");
  }
  return t;
}

}  // namespace complementar
